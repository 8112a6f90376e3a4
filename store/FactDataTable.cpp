#include "store/FactDataTable.h"

#include "common/Money.h"

#include <cmath>
#include <cstdlib>

namespace FactDataTable {

double sumDDS(double endSum)
{
    // Held to 4 decimals as an exact count of ten-thousandths, so the second
    // rounding sees a true half where the figure shows one (12,5250 -> 12,52),
    // not the binary neighbour of it.
    const double fourDecimals = Money::roundTo(endSum * 1.2, 4);
    if (!std::isfinite(fourDecimals))
        return fourDecimals;
    const long long units = std::llround(fourDecimals * 10000.0);
    long long cents = units / 100;
    const long long rest = units % 100;
    if (std::llabs(rest) > 50 || (std::llabs(rest) == 50 && std::llabs(cents) % 2 == 1))
        cents += rest > 0 ? 1 : -1;
    return double(cents) / 100.0;
}

} // namespace FactDataTable
