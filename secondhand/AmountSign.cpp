/*
 * Keeps a label in step with its money box: a changed value and setFigure() both end in follow(),
 * which rebuilds the whole text from the stored currency and figure.
 */
#include "secondhand/AmountSign.h"

#include "common/Money.h"

#include <QDoubleSpinBox>

AmountSign::AmountSign(QDoubleSpinBox *box, QWidget *parent)
    : QLabel(parent)
    , m_box(box)
{
    setTextFormat(Qt::PlainText);
    connect(m_box, &QDoubleSpinBox::valueChanged, this, &AmountSign::follow);
    follow();
}

void AmountSign::setFigure(const Currency &currency, const ConsignmentMoney::Figure &figure)
{
    m_currency = currency;
    m_figure = figure;
    follow();
}

void AmountSign::follow()
{
    QString text = m_currency.sign();
    // Rounding both sides lets a converted 102.2584 match the box's 102.26.
    if (m_figure.agreedLeva && m_currency.unit() == Currency::Unit::Euro
        && Money::round2(m_box->value()) == Money::round2(m_figure.value))
        text += QLatin1Char(' ') + ConsignmentMoney::agreedText(m_figure);
    setText(text);
}
