#pragma once

#include <QStringView>

#include <compare>
#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

// Bulgarian alphabetical order for sorting the grid's text columns.
//
// Why not QCollator: it gives the right order (ICU, locale bg_BG), but a sort key
// costs about 0.75 µs and a comparison 0.16 µs, so a header click on a text
// column of 100 000 rows would spend 140 ms or more in collation alone. The rules
// here are ICU's Bulgarian collation for the text a shop's lists hold, and the
// tests hold them against QCollator itself:
//
// - three levels: the letters first, then accents (ѝ after и, ѐ and ё after е,
//   é after e), then case (lower case before upper case);
// - blanks < punctuation and symbols (in ICU's order for the ASCII ones) < digits
//   < Cyrillic letters in the Bulgarian alphabet (other Cyrillic letters in their
//   ICU places: ђ after д, і after и, ы between ъ and ь...) < Latin letters;
// - digits one by one, so "10" comes before "9", as in ICU without numeric mode;
// - letters of other scripts after Latin in code point order, control characters
//   ignored. Expansions (№ as "No") are not made.
//
// The sort key defines the order; compare() and prefix() are its fast forms,
// which the sorter uses (GridSorter ranks each distinct text of a column once).
namespace GridCollation {

// Appends the sort key of `text` to `out`.
void appendKey(QStringView text, std::vector<char16_t> &out);

std::u16string key(QStringView text);

// < 0, 0 or > 0, like QCollator::compare for the bg_BG locale.
int compare(QStringView a, QStringView b);

// The start of a key packed into two integers for sorting many texts: prefixes
// compare as their keys do, except that equal prefixes leave the order to
// compare(). Twelve units of ten bits each, so most names and device texts are
// told apart by the prefix alone.
struct Prefix {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    auto operator<=>(const Prefix &) const = default;
};
Prefix prefix(QStringView text);

} // namespace GridCollation
