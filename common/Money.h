#pragma once

// Amounts are doubles in leva. Stored sums and printed figures depend on this exact
// rounding, so every rounding of money goes through here.
namespace Money {

// Multiplies by 10^decimals, rounds to the nearest integer with an exact half going
// to the even neighbour, and divides back. The product is taken exactly, not
// rounded to a double first: 2.675 is really 2.67499999999999982..., so it goes
// down to 2.67 (a plain double product would be 267.5 and give 2.68), while 0.125
// is an exact half and goes to 0.12. A negative `decimals` rounds to tens,
// hundreds, ... NaN and infinities are returned unchanged.
double roundTo(double value, int decimals);

// roundTo(value, 2): to the stotinka.
double round2(double value);

} // namespace Money
