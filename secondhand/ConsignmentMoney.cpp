/*
 * Turns a record's payout or sale price into a figure in the currency asked for, and the figure
 * into text. The conversion is left to Currency::held; the other two functions only format its
 * result.
 */
#include "secondhand/ConsignmentMoney.h"

namespace ConsignmentMoney {

Figure of(const Consignment &record, Amount amount, const Currency &in)
{
    const bool payout = amount == Amount::Payout;
    const Currency::Held held = Currency::held(payout ? record.dlvPrice : record.salePrice, record.amountsCurrency(),
        payout ? record.dlvPriceLev : record.salePriceLev, in, Currency::LevaPaper::Now);
    return { held.value, held.agreedLeva };
}

QString text(const Figure &figure, const Currency &in)
{
    // The leva part is added to euro figures alone; a leva figure never repeats itself.
    if (figure.agreedLeva && in.unit() == Currency::Unit::Euro)
        return Currency::amountWithLeva(figure.value, *figure.agreedLeva);
    return in.amount(figure.value);
}

QString agreedText(const Figure &figure)
{
    if (!figure.agreedLeva)
        return QString();
    return QLatin1Char('(') + Currency::lev().amount(*figure.agreedLeva) + QLatin1Char(')');
}

} // namespace ConsignmentMoney
