#pragma once

#include <QString>

// Text clean-up applied to what the operator types before it is stored or printed.
namespace Text {

// Trims, then upper-cases the first character by the current locale's case mapping;
// the rest stays as typed ("eBay" -> "EBay", "иван" -> "Иван").
QString capitalizeFirst(const QString &text);

// Collapses every run of blanks to one blank and capitalises each word
// ("  иван   петров " -> "Иван Петров").
QString capitalizeWords(const QString &text);

// Replaces every occurrence of `what`, left to right and case-sensitively; the
// inserted text is never searched again. An empty `what` leaves the text as it is.
QString replaceAll(const QString &text, const QString &what, const QString &with);

// True for a non-empty text made only of the ASCII digits 0 to 9.
bool isDigits(const QString &text);

} // namespace Text
