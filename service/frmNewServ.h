#pragma once

#include "service/EarlierClients.h"

#include "documents/PrintDispatch.h"
#include "service/IntakeRules.h"
#include "service/ServiceCard.h"
#include "service/ServiceContext.h"

#include "common/Currency.h"

#include <optional>

#include <QDialog>

class CatalogueFields;
class EarlierClientsModel;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
struct NewOrder;

// "Нова сервизна поръчка": takes a device in for repair, stores the order and
// prints its card. The window is kept between uses and starts afresh each
// time it is shown.
class frmNewServ : public QDialog {
    Q_OBJECT

public:
    explicit frmNewServ(const ServiceContext &context, QWidget *parent = nullptr);

    // The number of the order stored last by this window; 0 before the first.
    qlonglong lastStoredNumber() const { return m_lastStored; }

    // Where the card goes; tests put in one that waits for the printing
    // program or records it.
    void setPrintDispatch(const PrintDispatch &dispatch) { m_dispatch = dispatch; }

    // The card as the window's fields make it at this moment.
    ServiceCard::Fields cardFields() const;

    // "Запис": checks, stores, prints and, unless the print is to be tried
    // again, closes.
    void save();

signals:
    // A new order is in serv_orders, before its card is printed.
    void orderStored(qlonglong number);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void loadClients();
    void loadServices();
    void openServices();
    void leaveName();
    std::optional<EarlierClients::Known> knownClient() const;
    // The order as the fields hold it at this moment.
    NewOrder typedOrder() const;
    // Shows the checked fields trimmed, as "Запис" checks them up to
    // `missing`; returns the field to take the focus, none when nothing is.
    QWidget *trimChecked(IntakeRules::Field missing);

    ServiceContext m_context;
    PrintDispatch m_dispatch;
    qlonglong m_lastStored = 0;
    // The money of the day the window was prepared, which the price is typed in.
    Currency m_typedIn = Currency::today();
    // The leva price typed before the changeover and stored converted: the card
    // prints it beside the euro figure until the price is typed anew.
    std::optional<double> m_priceLeva;

    QLineEdit *m_number;
    QDateEdit *m_date;
    QComboBox *m_name;
    EarlierClientsModel *m_clients;
    QLineEdit *m_address;
    QLineEdit *m_phone;
    QComboBox *m_brand;
    QComboBox *m_model;
    CatalogueFields *m_catalogue;
    QLineEdit *m_serial;
    QLineEdit *m_accessories;
    QLineEdit *m_defect;
    QLineEdit *m_note;
    QComboBox *m_service;
    QToolButton *m_services;
    QDoubleSpinBox *m_price;
    QLabel *m_currency;
    QDateEdit *m_backDate;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
