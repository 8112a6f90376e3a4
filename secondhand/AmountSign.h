#pragma once

#include "common/Currency.h"
#include "secondhand/ConsignmentMoney.h"

#include <QLabel>

class QDoubleSpinBox;

// The currency after a money box: "€"; and while the box still holds a figure
// converted from one agreed in leva, that figure beside it, so that the box
// and its label read "102,26 € (200,00 лв.)". A figure typed over it was not
// agreed in leva and loses the leva part.
class AmountSign : public QLabel {
    Q_OBJECT

public:
    AmountSign(QDoubleSpinBox *box, QWidget *parent);

    // The currency of the box and the figure it was given from the record.
    void setFigure(const Currency &currency, const ConsignmentMoney::Figure &figure);

private:
    void follow();

    QDoubleSpinBox *m_box;
    Currency m_currency = Currency::today();
    ConsignmentMoney::Figure m_figure;
};
