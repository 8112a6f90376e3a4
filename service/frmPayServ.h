#pragma once

#include "service/ServiceOrder.h"

#include <QDialog>

class Database;
class OrderSummaryBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "Издаване и плащане ": the repaired device goes back to its owner. Confirms
// what the client pays and marks the order paid today.
class frmPayServ : public QDialog {
    Q_OBJECT

public:
    explicit frmPayServ(Database &db, QWidget *parent = nullptr);

    // Shows the window modally for `order`; true when the hand-over was stored.
    bool run(const ServiceOrder &order);

    // run() in two halves, so the window can also be driven without a nested
    // event loop: propose the order's price, then check and store. save()
    // returns true when stored (and closes the window).
    void prepare(const ServiceOrder &order);
    bool save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restoreAmount();

    Database &m_db;
    ServiceOrder m_order;
    double m_proposed = 0; // the order's price as the amount field holds it
    // The money of the day the window was prepared, which its amount is typed in.
    Currency m_typedIn = Currency::today();

    OrderSummaryBox *m_orderBox;
    QDoubleSpinBox *m_suma;
    QLabel *m_sign;
    QLabel *m_agreed; // the price agreed in leva, beside its euro figure
    QPushButton *m_save;
    QPushButton *m_cancel;
};
