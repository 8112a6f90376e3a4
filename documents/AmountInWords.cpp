#include "documents/AmountInWords.h"

#include "common/Currency.h"
#include "common/Money.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <cmath>
#include <optional>

namespace AmountInWords {

namespace {

// Each word carries its trailing blank: the blanks between the words of a result come
// from here, not from the code that joins them.
constexpr QStringView kUnits[]
    = { u"", u"един ", u"два ", u"три ", u"четири ", u"пет ", u"шест ", u"седем ", u"осем ", u"девет " };
constexpr QStringView kTeens[] = { u"десет ", u"единадесет ", u"дванадесет ", u"тринадесет ", u"четиринадесет ",
    u"петнадесет ", u"шестнадесет ", u"седемнадесет ", u"осемнадесет ", u"деветнадесет " };
constexpr QStringView kTens[] = { u"", u"", u"двадесет ", u"тридесет ", u"четиридесет ", u"петдесет ", u"шестдесет ",
    u"седемдесет ", u"осемдесет ", u"деветдесет " };
constexpr QStringView kHundreds[] = { u"", u"сто ", u"двеста ", u"триста ", u"четиристотин ", u"петстотин ",
    u"шестстотин ", u"седемстотин ", u"осемстотин ", u"деветстотин " };

constexpr QStringView kAnd = u"и ";

// The groups above the thousands, lowest first. Their nouns are masculine, so the
// units keep the masculine form: "два милиона", "двадесет и един милиарда".
struct Scale {
    QStringView one;
    QStringView many;
};
constexpr Scale kScales[] = {
    { u"един милион ", u"милиона " },
    { u"един милиард ", u"милиарда " },
    { u"един трилион ", u"трилиона " },
};

// Fifteen significant digits cover leva up to the trillions; the conversion writes
// anything larger in exponent form.
constexpr int kMaxLevaDigits = 15;

struct FixedText {
    bool negative = false;
    QByteArray leva; // no leading zeros; "0" below one lev
    QByteArray fraction; // no trailing zeros; may be empty
};

// The amount with at most 15 significant digits, the shortest form, in fixed notation.
// The digits are built from the exponent form so that tiny amounts become 0.000...
// instead of exponent text; the decimal separator never reaches the result, so no
// locale is consulted.
std::optional<FixedText> toFixedText(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;

    // "d.dddddddddddddde±XX", rounded to the nearest 15-digit decimal.
    const QByteArray scientific = QByteArray::number(std::fabs(amount), 'e', kMaxLevaDigits - 1);
    const qsizetype ePos = scientific.indexOf('e');
    if (ePos < 2)
        return std::nullopt;
    bool ok = false;
    const int exponent = scientific.mid(ePos + 1).toInt(&ok);
    if (!ok || exponent >= kMaxLevaDigits)
        return std::nullopt;

    QByteArray digits = scientific.left(1) + scientific.mid(2, ePos - 2);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    FixedText text;
    text.negative = amount < 0;
    if (exponent >= 0) {
        if (digits.size() <= exponent)
            digits.append(QByteArray(exponent + 1 - digits.size(), '0'));
        text.leva = digits.left(exponent + 1);
        text.fraction = digits.mid(exponent + 1);
    } else {
        text.leva = "0";
        text.fraction = QByteArray(-exponent - 1, '0') + digits;
    }
    return text;
}

QString thousandsInWords(int value)
{
    if (value == 1)
        return QStringLiteral("хиляда ");
    // "хиляда" is feminine: a group ending in one or two agrees with it (двадесет и една
    // хиляди, две хиляди); the teens (единадесет, дванадесет) do not change.
    QString words = hundredsInWords(value);
    if (words.endsWith(u"един ")) {
        words.chop(5);
        words += QStringLiteral("една ");
    } else if (words.endsWith(u"два ")) {
        words.chop(4);
        words += QStringLiteral("две ");
    }
    return words + QStringLiteral("хиляди ");
}

QString capitalized(const QString &text)
{
    // Every result starts with a Cyrillic letter, a single UTF-16 unit.
    if (text.isEmpty())
        return text;
    return text.at(0).toUpper() + text.mid(1);
}

} // namespace

QString hundredsInWords(int n)
{
    QString result;
    // In 64 bits, so that the smallest int can be negated.
    qint64 value = n;
    if (value < 0) {
        result += QStringLiteral("минус ");
        value = -value;
    }
    value %= 1000;
    if (value == 0)
        return result + QStringLiteral("нула ");

    const int hundreds = int(value / 100);
    int rest = int(value % 100);
    const bool hundredsWritten = hundreds > 0;
    if (hundredsWritten)
        result += kHundreds[hundreds];

    if (rest >= 10 && rest <= 19) {
        if (hundredsWritten)
            result += kAnd;
        result += kTeens[rest - 10];
        return result;
    }

    bool tensWritten = false;
    if (rest >= 20) {
        tensWritten = true;
        if (rest % 10 == 0 && hundredsWritten)
            result += kAnd;
        result += kTens[rest / 10];
        rest %= 10;
    }

    if (rest >= 1) {
        if (hundredsWritten || tensWritten)
            result += kAnd;
        result += kUnits[rest];
    }
    return result;
}

namespace {

QString levaInWords(double amount)
{
    const std::optional<FixedText> text = toFixedText(amount);
    if (!text)
        return QString::number(amount, 'g', kMaxLevaDigits);

    // Further decimals are cut, not rounded: 12.345 gives 34.
    QByteArray stotinki = text->fraction.left(2);
    while (stotinki.size() < 2)
        stotinki.append('0');

    // Groups of three digits from the right: leva, thousands, millions, ...
    QList<int> groups;
    for (qsizetype end = text->leva.size(); end > 0; end -= 3) {
        const qsizetype start = qMax<qsizetype>(0, end - 3);
        groups.append(text->leva.mid(start, end - start).toInt());
    }

    // A group of 000 inside a larger amount has no words of its own.
    QString higher;
    for (qsizetype i = groups.size() - 1; i >= 1; --i) {
        const int value = groups.at(i);
        if (value == 0)
            continue;
        if (i == 1) {
            higher += thousandsInWords(value);
        } else {
            const Scale &scale = kScales[i - 2];
            higher += value == 1 ? scale.one.toString() : hundredsInWords(value) + scale.many.toString();
        }
    }

    const int last = groups.first();
    QString lastWords;
    if (higher.isEmpty())
        lastWords = hundredsInWords(last);
    else if (last > 0)
        lastWords = (last < 100 ? kAnd.toString() : QString()) + hundredsInWords(last);

    // "минус нула лв. 00 ст." would only be noise from a rounding residue.
    const bool minus = text->negative && (text->leva != "0" || stotinki != "00");
    const Currency lev = Currency::lev();
    const QString result = (minus ? QStringLiteral("минус ") : QString()) + higher + lastWords + lev.sign()
        + QLatin1Char(' ') + QString::fromLatin1(stotinki) + QLatin1Char(' ') + lev.centSign();
    return capitalized(result);
}

// The euro form follows the standard way of writing compound numerals: the number
// is a row of components (each scaled group such as "петстотин хиляди" is one, then
// the hundreds, the tens or a teen, and the units of the last group) and the
// conjunction stands only before the last of them: "хиляда двадесет и пет", "хиляда
// и сто", "един милион и петстотин хиляди". A scaled group's own count is written the
// same way inside it: "двадесет и една хиляди". Such a group already has its "и",
// so as the last component it takes none before it: "един милион двадесет и една
// хиляди", "един милион сто и двадесет хиляди".
enum class Gender { Masculine, Feminine, Neuter };

QStringList groupComponents(int value, Gender gender)
{
    QStringList components;
    const int hundreds = value / 100;
    const int rest = value % 100;
    if (hundreds > 0)
        components << kHundreds[hundreds].trimmed().toString();
    if (rest >= 10 && rest <= 19) {
        components << kTeens[rest - 10].trimmed().toString();
        return components;
    }
    if (rest >= 20)
        components << kTens[rest / 10].trimmed().toString();
    const int units = rest % 10;
    if (units == 1)
        components << (gender == Gender::Masculine ? QStringLiteral("един")
                : gender == Gender::Feminine       ? QStringLiteral("една")
                                                   : QStringLiteral("едно"));
    else if (units == 2)
        components << (gender == Gender::Masculine ? QStringLiteral("два") : QStringLiteral("две"));
    else if (units > 0)
        components << kUnits[units].trimmed().toString();
    return components;
}

QString joinedWithAnd(QStringList components, bool lastIsCompound = false)
{
    if (components.size() > 1 && !lastIsCompound)
        components.last().prepend(QStringLiteral("и "));
    return components.join(QLatin1Char(' '));
}

// Thousands are feminine, the larger groups masculine; written without the
// trailing blanks of the leva form's words.
constexpr Scale kEuroScales[] = {
    { u"хиляда", u"хиляди" },
    { u"един милион", u"милиона" },
    { u"един милиард", u"милиарда" },
    { u"един трилион", u"трилиона" },
};

QString euroInWords(double amount)
{
    // Figures and words come from one amount rounded to the cent, so 0.999 is
    // "Едно евро и 00 цента" beside "1,00".
    const double rounded = Money::round2(amount);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e15)
        return QString::number(amount, 'g', kMaxLevaDigits);
    const qint64 cents = std::llround(std::fabs(rounded) * 100.0);
    qint64 whole = cents / 100;
    const int centPart = int(cents % 100);

    // Groups of three digits, lowest first.
    QList<int> groups;
    do {
        groups.append(int(whole % 1000));
        whole /= 1000;
    } while (whole > 0);

    QStringList components;
    // Whether the last component so far is a scaled group whose count has words of its own joined by "и".
    bool lastIsCompound = false;
    for (qsizetype i = groups.size() - 1; i >= 1; --i) {
        const int value = groups.at(i);
        if (value == 0)
            continue;
        const Scale &scale = kEuroScales[i - 1];
        if (value == 1) {
            components << scale.one.toString();
            lastIsCompound = false;
        } else {
            const Gender gender = i == 1 ? Gender::Feminine : Gender::Masculine;
            const QStringList count = groupComponents(value, gender);
            components << joinedWithAnd(count) + QLatin1Char(' ') + scale.many.toString();
            lastIsCompound = count.size() > 1;
        }
    }
    // The last group's words are components each of one word.
    const QStringList last = groupComponents(groups.first(), Gender::Neuter);
    if (!last.isEmpty())
        lastIsCompound = false;
    components << last;

    QString words = components.isEmpty() ? QStringLiteral("нула") : joinedWithAnd(components, lastIsCompound);
    if (rounded < 0)
        words.prepend(QStringLiteral("минус "));
    const Currency euro = Currency::euro();
    return capitalized(words + QLatin1Char(' ') + euro.unitWords() + QStringLiteral(" и ")
        + QStringLiteral("%1").arg(centPart, 2, 10, QLatin1Char('0')) + QLatin1Char(' ') + euro.centWords(centPart));
}

} // namespace

QString amountInWords(double amount, const Currency &currency)
{
    return currency.unit() == Currency::Unit::Euro ? euroInWords(amount) : levaInWords(amount);
}

} // namespace AmountInWords
