#pragma once

#include "common/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct ServiceOrder;

// The amounts of a service order in the money a window, a step or a paper
// counts in. An order keeps its amounts in its own currency; one agreed in
// leva and met in euro shows the euro figure with the leva one beside it.
namespace OrderMoney {

enum class Field { Suma, SumServ, InnerValue };

struct Figure {
    double value = 0;
    Currency currency = Currency::lev();
    // The leva figure agreed, beside a euro one that is its conversion.
    std::optional<double> leva;
};

// The amount in `target`: a leva order in euro at the fixed rate; a euro
// order in leva as it was agreed (its kept leva figure, else at the rate).
Figure in(const ServiceOrder &order, Field field, const Currency &target);
// What a step on `day` meets.
Figure on(const ServiceOrder &order, Field field, const QDate &day);
// "102,26 € (200,00 лв.)" beside an agreed leva figure, else "102,26 €".
QString text(const Figure &figure);

// A figure typed in `typedIn` and stored on `day`: the value in the money of
// that day, and the leva figure it was typed as when the day counts in euro.
// A window open across the changeover stores what was typed in leva so.
struct Stored {
    double value = 0;
    std::optional<double> leva;
};
Stored typedFor(double typed, const Currency &typedIn, const QDate &day);
// True when figures typed in `typedIn` are converted when stored on `day`.
bool convertedOn(const Currency &typedIn, const QDate &day);

// What the operator is told after such a store: each figure's caption with
// its stored euro figure and the leva one typed.
struct Typed {
    QString caption;
    double leva = 0;
};
QString changeoverNotice(const QList<Typed> &figures);

} // namespace OrderMoney
