#include "common/Money.h"

#include <cmath>

namespace Money {

namespace {

// Rounds the exact value `approx + error` half to even, where `approx` is the double
// nearest to it and only the sign of `error` is known to matter. Since a half is
// representable wherever a fraction is, the exact value lies on the same side of a
// half as `approx` unless `approx` is the half itself; only then does `error`
// decide. Written out rather than with std::nearbyint so no floating-point rounding
// mode set elsewhere can change a sum.
double roundHalfEven(double approx, double error)
{
    const double below = std::floor(approx);
    const double fraction = approx - below; // exact for every double
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    if (error > 0.0)
        return below + 1.0;
    if (error < 0.0)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

} // namespace

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;

    // Powers of ten up to 10^22 are exact doubles.
    const double factor = std::pow(10.0, std::abs(decimals));

    if (decimals >= 0) {
        const double product = value * factor;
        // Too large to have any fractional digits at this scale.
        if (!std::isfinite(product))
            return value;
        // The rounding error of a product is itself a double, and fma finds it.
        const double error = std::fma(value, factor, -product);
        return roundHalfEven(product, error) / factor;
    }

    // Dividing by an exact power of ten, instead of multiplying by an inexact 0.01,
    // keeps tens and hundreds exact; the remainder tells which side of the double
    // quotient the true one lies.
    const double quotient = value / factor;
    const double remainder = std::fma(-quotient, factor, value);
    return roundHalfEven(quotient, remainder) * factor;
}

double round2(double value)
{
    return roundTo(value, 2);
}

} // namespace Money
