#include "common/Money.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace Money {

namespace {

// The digits a double holds for certain (DBL_DIG): any decimal of this many
// significant digits comes back unchanged from the double nearest to it.
constexpr int kSignificantDigits = 15;

} // namespace

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;

    // The decimal the double stands for, as "d.dddddddddddddde±x". to_chars works in
    // integers: neither the locale nor a floating-point rounding mode set elsewhere
    // can change a sum.
    char text[40];
    const std::to_chars_result written = std::to_chars(
        text, text + sizeof text, std::fabs(value), std::chars_format::scientific, kSignificantDigits - 1);
    if (written.ec != std::errc())
        return value;
    const char *digits = text; // the first digit, then the point, then the other 14
    const char *e = digits + kSignificantDigits + 1;
    if (e >= written.ptr || *e != 'e')
        return value;
    int exponent = 0;
    const char *exponentText = e + 1;
    const bool negativeExponent = *exponentText == '-';
    if (*exponentText == '-' || *exponentText == '+')
        ++exponentText;
    if (std::from_chars(exponentText, written.ptr, exponent).ec != std::errc())
        return value;
    if (negativeExponent)
        exponent = -exponent;

    // How many of the 15 digits stand before the last decimal kept.
    const long long kept = static_cast<long long>(exponent) + 1 + decimals;
    if (kept < 0)
        return 0.0;
    const int keep = kept < kSignificantDigits ? int(kept) : kSignificantDigits;

    std::int64_t whole = 0;
    for (int i = 0; i < keep; ++i)
        whole = whole * 10 + (digits[i == 0 ? 0 : i + 1] - '0');
    // Half away from zero: a 5 or more in the first digit dropped.
    if (keep < kSignificantDigits && digits[keep == 0 ? 0 : keep + 1] >= '5')
        ++whole;
    if (whole == 0)
        return 0.0;

    // whole × 10^scale, converted once to the nearest double.
    const int scale = exponent + 1 - keep;
    char result[48];
    char *const resultEnd = result + sizeof result;
    const std::to_chars_result mantissa = std::to_chars(result, resultEnd - 1, whole);
    if (mantissa.ec != std::errc())
        return value;
    *mantissa.ptr = 'e';
    const std::to_chars_result power = std::to_chars(mantissa.ptr + 1, resultEnd, scale);
    double magnitude = 0;
    if (power.ec != std::errc() || std::from_chars(result, power.ptr, magnitude).ec != std::errc())
        return value;
    return value < 0 ? -magnitude : magnitude;
}

double round2(double value)
{
    return roundTo(value, 2);
}

} // namespace Money
