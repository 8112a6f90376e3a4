#pragma once

// Figures of invoice headers computed on the fly, never stored.
namespace FactDataTable {

// The value with VAT: endSum x 1.2 held to 4 decimals, then to 2 (halves to
// even at both steps).
double sumDDS(double endSum);

} // namespace FactDataTable
