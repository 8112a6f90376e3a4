#pragma once

#include "documents/PrintDispatch.h"
#include "secondhand/ConsignmentIntake.h"
#include "secondhand/TypedCurrency.h"
#include "service/ServiceContext.h"

#include <QDialog>

class CatalogueFields;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ConsignmentSession;

// "Приемане на уред": takes a second-hand device on consignment. What is typed
// stays in the window until "Запис" stores it as a new record, so "Отказ" and
// the close box leave nothing behind; the contract is printed from the stored
// record, after it is stored.
class frmGet : public QDialog {
    Q_OBJECT

public:
    frmGet(const ServiceContext &context, ConsignmentSession &session, QWidget *parent = nullptr);

    // Shows the intake modally; the id of the stored record, 0 when nothing
    // was stored. The register then refreshes its list and stands on that id.
    static qlonglong run(
        const ServiceContext &context, ConsignmentSession &session, PrintDispatch &dispatch, QWidget *parent);

    // Where the contract goes; tests put in one that records its starts.
    void setPrintDispatch(const PrintDispatch &dispatch) { m_dispatch = dispatch; }

    // The record stored by "Запис"; 0 before.
    qlonglong storedId() const { return m_storedId; }

    // The intake as the fields hold it at this moment.
    ConsignmentIntake::Input typedInput() const;

    // "Запис": checks in order, stores, closes and prints the contract.
    void save();

signals:
    // A new record is in SndHand, before its contract is printed.
    void consignmentStored(qlonglong id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    QWidget *fieldOf(ConsignmentIntake::Field field) const;
    void printContract();
    // The prices' labels in the window's currency.
    void showCurrency();
    // Across midnight of the changeover: the typed prices carried into the
    // new currency, the operator told, nothing stored yet.
    bool currencyChanged();

    ServiceContext m_context;
    ConsignmentSession &m_session;
    PrintDispatch m_dispatch;
    qlonglong m_storedId = 0;
    TypedCurrency m_typed;

    QLineEdit *m_dogNo;
    QComboBox *m_brand;
    QComboBox *m_model;
    CatalogueFields *m_catalogue;
    QLineEdit *m_serial;
    QLineEdit *m_note;
    QDoubleSpinBox *m_salePrice;
    QDoubleSpinBox *m_dlvPrice;
    QLabel *m_saleSign;
    QLabel *m_dlvSign;
    QCheckBox *m_payed;
    QLineEdit *m_names;
    QLineEdit *m_address;
    QLineEdit *m_egn;
    QLineEdit *m_idCard;
    QCheckBox *m_print;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
