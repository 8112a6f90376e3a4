#pragma once

#include "service/ServiceOrder.h"

#include <QDialog>

class Database;
class OrderSummaryBox;
class QComboBox;
class QLabel;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Отчет на поръчка от сервиза": the service is done with a device. Records
// the outcome, the work, the value and the price, marks the order ready and,
// for an external service that charged, books what the shop owes it.
class frmOtchet : public QDialog {
    Q_OBJECT

public:
    explicit frmOtchet(Database &db, QWidget *parent = nullptr);

    // Shows the window modally for `order`; true when the report was stored.
    bool run(const ServiceOrder &order);

    // run() in two halves, so the window can also be driven without a nested
    // event loop: fill the inputs from `order`, then validate and store.
    // save() returns true when stored (and closes the window); the questions
    // it asks may send the operator back to the price instead.
    void prepare(const ServiceOrder &order);
    bool save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void limitTrud();

    Database &m_db;
    ServiceOrder m_order;
    // The money of the day the window was prepared, which its figures are typed in.
    Currency m_typedIn = Currency::today();

    OrderSummaryBox *m_orderBox;

    QComboBox *m_status;
    QPlainTextEdit *m_trud;
    QLineEdit *m_defectMore;
    QLineEdit *m_note;
    QDoubleSpinBox *m_innerValue;
    QDoubleSpinBox *m_toService;
    QComboBox *m_pay;
    QDoubleSpinBox *m_suma;
    QList<QLabel *> m_signs; // after each amount
    QLabel *m_agreed; // the price agreed in leva, beside its euro figure
    QPushButton *m_save;
    QPushButton *m_cancel;
};
