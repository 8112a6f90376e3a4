#include "grid/GridCollation.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>

namespace GridCollation {

namespace {

// Primary weights by range; 0 marks an ignored character and ends the letters
// in a key.
constexpr char16_t TabWeight = 0x0010;
constexpr char16_t BlankWeight = 0x0011;
constexpr char16_t PunctuationBase = 0x0020;
constexpr char16_t OtherSymbolWeight = 0x00F0;
constexpr char16_t DigitBase = 0x0100;
constexpr char16_t CyrillicBase = 0x0200;
constexpr char16_t LatinBase = 0x0300;
constexpr char16_t OtherLetterBase = 0x8000;

struct Weight {
    char16_t primary = 0;
    bool accent = false;
    bool upper = false;
};

// ICU's order of the ASCII punctuation and symbols, with the typographic dashes and
// quotes of Bulgarian text and the euro sign in their places among them.
constexpr std::u16string_view punctuationOrder = u"_-\u2013\u2014,;:!?.'\"\u201C\u201E()[]{}@*/\\&#%`^+<=>|~$\u20AC";

// The Cyrillic letters that are letters of their own in ICU's order; the others
// (ѓ ѐ ё ѝ ї ќ ў) are a letter of this list with an accent.
constexpr std::u16string_view cyrillicOrder = u"абвгдђеєжзѕиійјклљмнњопрстћуфхцчџшщъыьэюя";

Weight weighSlow(char16_t code);

Weight accented(char16_t base, bool upper)
{
    // Not through the table: this runs while the table is being made.
    Weight w = weighSlow(base);
    w.accent = true;
    w.upper = upper;
    return w;
}

Weight weighSlow(char16_t code)
{
    const QChar c(code);
    Weight w;
    if (code == u'\t') {
        w.primary = TabWeight;
        return w;
    }
    if (c.isSpace()) {
        w.primary = BlankWeight;
        return w;
    }
    if (code < 0x80) {
        if (code >= u'0' && code <= u'9') {
            w.primary = DigitBase + (code - u'0');
            return w;
        }
        if (code >= u'a' && code <= u'z') {
            w.primary = LatinBase + (code - u'a');
            return w;
        }
        if (code >= u'A' && code <= u'Z') {
            w.primary = LatinBase + (code - u'A');
            w.upper = true;
            return w;
        }
    }
    const size_t punct = punctuationOrder.find(code);
    if (punct != std::u16string_view::npos) {
        w.primary = char16_t(PunctuationBase + punct);
        return w;
    }
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
        return w; // ignored

    const char16_t lower = c.toLower().unicode();
    const bool upper = lower != code;
    const size_t cyrillic = cyrillicOrder.find(lower);
    if (cyrillic != std::u16string_view::npos) {
        w.primary = char16_t(CyrillicBase + cyrillic);
        w.upper = upper;
        return w;
    }
    if (c.decompositionTag() == QChar::Canonical) {
        const QString parts = c.decomposition();
        if (!parts.isEmpty() && parts.at(0).unicode() != code)
            return accented(QChar(parts.at(0)).toLower().unicode(), upper);
    }
    if (c.isDigit()) {
        w.primary = char16_t(DigitBase + c.digitValue());
        return w;
    }
    if (c.isLetter()) {
        w.primary = char16_t(OtherLetterBase | (lower >> 1));
        w.upper = upper;
        return w;
    }
    w.primary = OtherSymbolWeight;
    return w;
}

// The first 0x500 code units (ASCII, Latin-1 and its extensions, Cyrillic) are
// weighed from a table made once; the rest one by one.
constexpr char16_t TableSize = 0x500;

const std::array<Weight, TableSize> &table()
{
    static const std::array<Weight, TableSize> weights = [] {
        std::array<Weight, TableSize> made {};
        for (char16_t code = 0; code < TableSize; ++code)
            made[code] = weighSlow(code);
        return made;
    }();
    return weights;
}

} // namespace

void appendKey(QStringView text, std::vector<char16_t> &out)
{
    const std::array<Weight, TableSize> &weights = table();
    const size_t length = size_t(text.size());
    const size_t start = out.size();
    // Room for the longest key: letters, accents and case, and the two ends of
    // levels; cut to what was written at the end.
    out.resize(start + 3 * length + 2);
    char16_t *const letters = out.data() + start;
    char16_t *to = letters;
    // The accent and case units are written behind the letters as they are found
    // and moved to their places only when the key needs them.
    char16_t *const accents = letters + length + 1;
    char16_t *const cases = accents + length + 1;
    size_t n = 0;
    bool anyAccent = false;
    bool anyUpper = false;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const Weight w = code < TableSize ? weights[code] : weighSlow(code);
        if (w.primary == 0)
            continue;
        *to++ = w.primary;
        accents[n] = w.accent ? 2 : 1;
        cases[n] = w.upper ? 2 : 1;
        ++n;
        anyAccent |= w.accent;
        anyUpper |= w.upper;
    }
    // A level that makes no difference is left out, and the comparison still
    // comes out right: an absent accent level is a 0 where a present one starts
    // with 1 or 2, and an absent case level ends the key where a present one goes
    // on. Keys with the same letters have levels of the same length.
    *to++ = 0;
    if (anyAccent) {
        std::copy_n(accents, n, to); // never overlapping: `to` trails `accents`
        to += n;
    }
    *to++ = 0;
    if (anyUpper) {
        std::copy(cases, cases + n, to); // forward copy towards lower addresses
        to += n;
    }
    out.resize(size_t(to - out.data()));
}

std::u16string key(QStringView text)
{
    std::vector<char16_t> buffer;
    buffer.reserve(size_t(text.size()) * 3 + 2);
    appendKey(text, buffer);
    return std::u16string(buffer.begin(), buffer.end());
}

namespace {

// Walks the weighed characters of a text, skipping the ignored ones.
class Weights {
public:
    explicit Weights(QStringView text)
        : m_text(text)
        , m_weights(table())
    {
    }

    bool next(Weight &w)
    {
        while (m_at < m_text.size()) {
            const char16_t code = m_text.at(m_at++).unicode();
            w = code < TableSize ? m_weights[code] : weighSlow(code);
            if (w.primary != 0)
                return true;
        }
        return false;
    }

private:
    QStringView m_text;
    const std::array<Weight, TableSize> &m_weights;
    qsizetype m_at = 0;
};

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Compares one of the lower levels (accents or case), as the keys' layout does:
// a level left out of a key sorts before one that is there.
template <typename Flag> int compareLevel(QStringView a, QStringView b, Flag flag)
{
    bool anyA = false;
    bool anyB = false;
    Weight w;
    for (Weights it(a); it.next(w);)
        anyA = anyA || flag(w);
    for (Weights it(b); it.next(w);)
        anyB = anyB || flag(w);
    if (anyA != anyB)
        return anyA ? 1 : -1;
    if (!anyA)
        return 0;
    Weights x(a);
    Weights y(b);
    Weight wa;
    Weight wb;
    while (x.next(wa) && y.next(wb)) {
        if (flag(wa) != flag(wb))
            return flag(wa) ? 1 : -1;
    }
    return 0;
}

} // namespace

int compare(QStringView a, QStringView b)
{
    // Level by level and character by character, stopping at the first
    // difference: the same answer as comparing the keys, without making them.
    Weights x(a);
    Weights y(b);
    for (;;) {
        Weight wa;
        Weight wb;
        const bool moreA = x.next(wa);
        const bool moreB = y.next(wb);
        if (!moreA || !moreB) {
            if (moreA != moreB)
                return moreA ? 1 : -1;
            break;
        }
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
    }
    if (const int accents = compareLevel(a, b, [](const Weight &w) { return w.accent; }))
        return sign(accents);
    return sign(compareLevel(a, b, [](const Weight &w) { return w.upper; }));
}

Prefix prefix(QStringView text)
{
    constexpr unsigned UnitBits = 10;
    constexpr size_t Units = 12;
    constexpr char16_t Largest = (1u << UnitBits) - 1;

    // The first twelve units of the key. Only a text of fewer letters than that
    // reaches its accent and case levels within them, so a longer one is read no
    // further than its twelfth letter.
    std::array<char16_t, Units> units {};
    std::array<bool, Units> accent {};
    std::array<bool, Units> upper {};
    size_t n = 0;
    bool anyAccent = false;
    bool anyUpper = false;
    Weight w;
    for (Weights it(text); it.next(w);) {
        if (n == Units) {
            n = Units + 1; // longer than the prefix
            break;
        }
        units[n] = w.primary;
        accent[n] = w.accent;
        upper[n] = w.upper;
        anyAccent = anyAccent || w.accent;
        anyUpper = anyUpper || w.upper;
        ++n;
    }
    if (n <= Units) {
        const size_t letters = n;
        const auto put = [&](char16_t unit) {
            if (n < Units)
                units[n] = unit;
            ++n;
        };
        put(0);
        if (anyAccent) {
            for (size_t i = 0; i < letters; ++i)
                put(accent[i] ? 2 : 1);
        }
        put(0);
        if (anyUpper) {
            for (size_t i = 0; i < letters; ++i)
                put(upper[i] ? 2 : 1);
        }
    }

    // Capping keeps the order of the prefixes a coarser form of the order of the
    // keys: the letters of other scripts above the cap all look alike here and
    // are told apart by compare().
    Prefix p;
    for (size_t i = 0; i < Units; ++i) {
        const std::uint64_t unit = std::min(units[i], Largest);
        if (i < Units / 2)
            p.high = (p.high << UnitBits) | unit;
        else
            p.low = (p.low << UnitBits) | unit;
    }
    return p;
}

} // namespace GridCollation
