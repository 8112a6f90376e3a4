#pragma once

#include "common/Currency.h"
#include "secondhand/Consignment.h"

#include <QString>
#include <optional>

// A consignment's amounts as a window or a paper of a given currency shows them.
//
// A record agreed in leva and met in euro shows each amount at the fixed rate,
// with the leva figure it was agreed at beside it; once a step has converted it,
// the kept leva figure stays beside the amount for as long as the amount is
// still its conversion. An amount set in euro since (a new price, a payout of
// another sum) was never agreed in leva and stands alone. A leva paper (one
// dated before the changeover) shows the leva figures as signed.
namespace ConsignmentMoney {

enum class Amount { Payout, Sale };

struct Figure {
    double value = 0; // in the currency asked for
    std::optional<double> agreedLeva; // the leva figure the value converts
};

Figure of(const Consignment &record, Amount amount, const Currency &in);

// "102,26 € (200,00 лв.)", or the figure with its sign alone.
QString text(const Figure &figure, const Currency &in);
// The part after the euro figure: "(200,00 лв.)", or an empty text.
QString agreedText(const Figure &figure);

} // namespace ConsignmentMoney
