#pragma once

// Figures of invoice headers computed on the fly, never stored.
namespace FactDataTable {

// The value with VAT: endSum x 1.2 held to 4 decimals, then to 2, both times
// with Money's rounding (a decimal half away from zero).
double sumDDS(double endSum);

} // namespace FactDataTable
