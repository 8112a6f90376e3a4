#pragma once

#include "documents/PrintDispatch.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentSale.h"
#include "secondhand/TypedCurrency.h"
#include "service/ServiceContext.h"

#include <QDialog>

class AmountSign;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Продажба": sells a consigned device. The window edits a copy of the record;
// only "OK" writes it, with one update, and prints the sale contract, so
// "Отказ" and the close box leave the record exactly as it was.
class frmSale2nd : public QDialog {
    Q_OBJECT

public:
    frmSale2nd(const ServiceContext &context, const Consignment &record, QWidget *parent = nullptr);

    // Sells the record `id` of the register: true when it was sold. A record
    // that is gone or already sold shows nothing and gives false.
    static bool run(const ServiceContext &context, qlonglong id, PrintDispatch &dispatch, QWidget *parent);

    // Where the contract goes; tests put in one that records its starts.
    void setPrintDispatch(const PrintDispatch &dispatch) { m_dispatch = dispatch; }

    // The sale as the fields hold it at this moment.
    ConsignmentSale::Input typedInput() const;

    // True once "OK" has stored the sale.
    bool isSold() const { return m_sold; }

    // "OK": checks in order, stores, prints the contract and closes. Across
    // midnight of the changeover it only carries the price into the new
    // currency and says so; the next "OK" sells.
    void save();

private:
    QWidget *fieldOf(ConsignmentSale::Step step) const;
    // The record's price in the window's currency, into the box.
    void showPrice();
    bool currencyChanged();

    ServiceContext m_context;
    Consignment m_record;
    PrintDispatch m_dispatch;
    bool m_sold = false;
    TypedCurrency m_typed;

    QLabel *m_device;
    QLabel *m_note;
    QDoubleSpinBox *m_price;
    AmountSign *m_sign;
    QLineEdit *m_names;
    QLineEdit *m_address;
    QLineEdit *m_info;
    QLineEdit *m_saleInfo;
    QCheckBox *m_print;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
