#pragma once

#include "secondhand/Consignment.h"

#include <QDialog>

class Database;
class MoneyBox;
class QPushButton;

// "Изплащане на уред": the seller of a consigned device is paid out. The amount
// replaces the payout price; a sold device pays out at most its sale price.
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

    Database &m_db;
    Consignment m_record;
    MoneyBox *m_price;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
