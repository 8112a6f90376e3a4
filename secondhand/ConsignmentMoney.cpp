#include "secondhand/ConsignmentMoney.h"

#include "common/Money.h"

namespace ConsignmentMoney {

Figure of(const Consignment &record, Amount amount, const Currency &in)
{
    const double value = amount == Amount::Payout ? record.dlvPrice : record.salePrice;
    const std::optional<double> kept = amount == Amount::Payout ? record.dlvPriceLev : record.salePriceLev;
    const bool euroWanted = in.unit() == Currency::Unit::Euro;
    if (record.amountsCurrency().unit() == Currency::Unit::Lev) {
        if (!euroWanted)
            return { value, std::nullopt };
        return { Currency::euroFromLeva(value), value };
    }
    const bool stillAgreed = kept && Currency::euroFromLeva(*kept) == Money::round2(value);
    if (euroWanted)
        return { value, stillAgreed ? kept : std::nullopt };
    // A euro figure on a leva paper: the one signed when it is still that one,
    // else the figure now held, at the fixed rate.
    return { stillAgreed ? *kept : Money::round2(value * Currency::levaPerEuro), std::nullopt };
}

QString text(const Figure &figure, const Currency &in)
{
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
