#pragma once

#include "secondhand/Consignment.h"
#include "secondhand/TypedCurrency.h"

#include <QDialog>

class AmountSign;
class Database;
class MoneyBox;
class QPushButton;

// "Изплащане на уред": the seller of a consigned device is paid out. The amount
// replaces the payout price; a sold device pays out at most its sale price. Both
// are shown in today's currency: a leva record met in euro by its conversion.
class frmPay : public QDialog {
    Q_OBJECT

public:
    explicit frmPay(Database &db, QWidget *parent = nullptr);

    // Shows the window modally for `record`; true when the payout was stored.
    bool run(const Consignment &record);

    // run() in two halves, so the window can also be driven without a nested
    // event loop. save() returns true when stored (and closes the window).
    void prepare(const Consignment &record);
    bool save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clamp();
    // The record's payout price in the window's currency, into the box.
    void showPayout();
    bool currencyChanged();

    Database &m_db;
    Consignment m_record;
    TypedCurrency m_typed;
    MoneyBox *m_price;
    AmountSign *m_sign;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
