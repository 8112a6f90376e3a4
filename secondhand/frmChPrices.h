#pragma once

#include "secondhand/Consignment.h"
#include "secondhand/TypedCurrency.h"

#include <QDialog>

class AmountSign;
class Database;
class MoneyBox;
class QPushButton;

// "Промяна на цени": the sale and payout prices of a device still in the shop.
// The payout price is locked once the seller has been paid. The prices are shown
// and judged in today's currency: a leva record met in euro by its conversion.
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
    bool currencyChanged();

    Database &m_db;
    Consignment m_record;
    TypedCurrency m_typed;
    MoneyBox *m_salePrice;
    MoneyBox *m_dlvPrice;
    AmountSign *m_saleSign;
    AmountSign *m_dlvSign;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
