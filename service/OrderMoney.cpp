/*
 * Gives an order's amounts in the currency asked for, and turns typed figures into the form in
 * which they are stored. Reading goes from on() through in() to text(), writing through
 * typedFor(); both keep the leva figure beside its euro conversion, so the agreed sum is not
 * worked back from a rounded one.
 */
#include "service/OrderMoney.h"

#include "common/Format.h"
#include "common/Money.h"
#include "service/ServiceOrder.h"

namespace OrderMoney {

namespace {

struct Kept {
    double value = 0;
    std::optional<double> leva;
};

// Suma is returned after the switch, so the function has a result on every path.
Kept kept(const ServiceOrder &order, Field field)
{
    switch (field) {
    case Field::SumServ:
        return { order.sumServ, order.sumServLev };
    case Field::InnerValue:
        return { order.innerValue, order.innerValueLev };
    case Field::Suma:
        break;
    }
    return { order.suma, order.sumaLev };
}

bool isEuro(const Currency &currency)
{
    return currency.unit() == Currency::Unit::Euro;
}

} // namespace

Figure in(const ServiceOrder &order, Field field, const Currency &target)
{
    const Kept amount = kept(order, field);
    const Currency::Held held = Currency::held(amount.value, order.amountsCurrency(), amount.leva, target);
    Figure figure;
    figure.currency = target;
    figure.value = held.value;
    figure.leva = held.agreedLeva;
    return figure;
}

Figure on(const ServiceOrder &order, Field field, const QDate &day)
{
    return in(order, field, Currency::ofDate(day));
}

// A leva figure decides the form alone; `figure.currency` is then not consulted and the value is
// taken as euro.
QString text(const Figure &figure)
{
    if (figure.leva)
        return Currency::amountWithLeva(figure.value, *figure.leva);
    return figure.currency.amount(figure.value);
}

// True in one direction only: a figure typed in euro is stored unchanged whatever the day.
bool convertedOn(const Currency &typedIn, const QDate &day)
{
    return !isEuro(typedIn) && isEuro(Currency::ofDate(day));
}

Stored typedFor(double typed, const Currency &typedIn, const QDate &day)
{
    if (!convertedOn(typedIn, day))
        return { typed, std::nullopt };
    // 200 typed in leva on a day of euro is stored as 102,26 with 200 kept beside it.
    return { Currency::euroFromLeva(typed), typed };
}

QString changeoverNotice(const QList<Typed> &figures)
{
    QString text = QStringLiteral("Докато прозорецът беше отворен, валутата се смени: от ")
        + Format::formatDate(Currency::changeover()) + QStringLiteral(" г. сумите се записват в ")
        + Currency::euro().unitWords() + QStringLiteral(".\r") + QStringLiteral("Въведените в ")
        + Currency::lev().unitWords() + QStringLiteral(" суми са записани, преизчислени по фиксирания курс ")
        + Format::formatNumber(Currency::levaPerEuro, 5) + Currency::lev().afterFigure() + QStringLiteral(" за 1")
        + Currency::euro().afterFigure() + QLatin1Char(':');
    for (const Typed &figure : figures) {
        // Converts with the same call as typedFor(), so the notice names the euro figure that was
        // stored.
        text += QLatin1Char('\r') + figure.caption + QStringLiteral(": ")
            + Currency::amountWithLeva(Currency::euroFromLeva(figure.leva), figure.leva);
    }
    return text;
}

} // namespace OrderMoney
