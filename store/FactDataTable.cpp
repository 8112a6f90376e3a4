/*
 * Adds VAT to a net sum: 10.03 gives 12.036, then 12.04.
 */
#include "store/FactDataTable.h"

#include "common/Money.h"

namespace FactDataTable {

double sumDDS(double endSum)
{
    return Money::round2(Money::roundTo(endSum * 1.2, 4));
}

} // namespace FactDataTable
