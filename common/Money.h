#pragma once

// Amounts are doubles in leva or euro. Stored sums and printed figures depend on this
// exact rounding, so every rounding of money goes through here.
namespace Money {

// Rounds to `decimals` decimals the way a calculator and the commercial rule do: an
// exact half goes away from zero (0.125 to 0.13, -0.005 to -0.01).
//
// What is rounded is the decimal number the double stands for, not its binary
// expansion: the value is first taken to 15 significant digits, as many as a double
// keeps for certain, and that decimal is rounded. A typed 2.675 is stored as
// 2.67499999999999982..., and 0.5 × 0.99 comes out as 0.49499999999999999...; both
// are the halves they were meant to be and go up (2.68, 0.50). A value that differs
// from a half within the first 15 digits goes its own way (0.4949 to 0.49).
// Where the decimals asked for reach past the 15th digit, the 15-digit value is
// returned. A negative `decimals` rounds to tens, hundreds, ...; a result of zero is
// a plain (positive) zero. NaN and infinities are returned unchanged.
double roundTo(double value, int decimals);

// roundTo(value, 2): to the stotinka or the cent.
double round2(double value);

} // namespace Money
