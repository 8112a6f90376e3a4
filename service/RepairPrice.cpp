#include "service/RepairPrice.h"

#include "common/Money.h"

RepairPrice::Question RepairPrice::questionFor(double suma, double toService, double innerValue)
{
    if (suma == 0)
        return Question::ZeroPrice; // asked even when below the cost
    // Summed to the stotinka, so that 0.1 + 0.2 of cost against a price of
    // 0.30 asks nothing.
    if (suma < Money::round2(toService + innerValue))
        return Question::BelowCost;
    return Question::None;
}
