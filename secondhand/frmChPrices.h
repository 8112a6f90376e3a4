#pragma once

#include "secondhand/Consignment.h"

#include <QDialog>

class Database;
class MoneyBox;
class QPushButton;

// "Промяна на цени": the sale and payout prices of a device still in the shop.
// The payout price is locked once the seller has been paid.
class frmChPrices : public QDialog {
    Q_OBJECT

public:
    explicit frmChPrices(Database &db, QWidget *parent = nullptr);

    // Shows the window modally for `record`; true when the prices were stored.
    bool run(const Consignment &record);

    // run() in two halves, so the window can also be driven without a nested
    // event loop. save() returns true when stored (and closes the window).
    void prepare(const Consignment &record);
    bool save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // After a refused "Запис": the stored prices again, the sale price to retype.
    void restore();

    Database &m_db;
    Consignment m_record;
    MoneyBox *m_salePrice;
    MoneyBox *m_dlvPrice;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
