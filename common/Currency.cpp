/*
 * Picks leva or euro from a date or a stored code, and turns that choice into signs, words,
 * formatted figures and converted amounts. Undated records fall back on Clock, so pinning it
 * changes their currency too. held() relies on euroFromLeva() to tell whether a kept leva figure
 * still belongs to its euro amount.
 */
#include "common/Currency.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "common/Money.h"

QDate Currency::changeover()
{
    return QDate(2026, 1, 1);
}

Currency Currency::ofDate(const QDate &date)
{
    const QDate day = date.isValid() ? date : Clock::today();
    return Currency(day < changeover() ? Unit::Lev : Unit::Euro);
}

Currency Currency::today()
{
    return ofDate(Clock::today());
}

QString Currency::code() const
{
    return m_unit == Unit::Euro ? QStringLiteral("EUR") : QStringLiteral("BGN");
}

QString Currency::sign() const
{
    return m_unit == Unit::Euro ? QStringLiteral("€") : QStringLiteral("лв.");
}

QString Currency::unitWords() const
{
    return m_unit == Unit::Euro ? QStringLiteral("евро") : QStringLiteral("лева");
}

QString Currency::centWords() const
{
    return m_unit == Unit::Euro ? QStringLiteral("цента") : QStringLiteral("стотинки");
}

QString Currency::centWords(int count) const
{
    return m_unit == Unit::Euro && count == 1 ? QStringLiteral("цент") : centWords();
}

QString Currency::centSign() const
{
    return m_unit == Unit::Euro ? centWords() : QStringLiteral("ст.");
}

QString Currency::amount(double value) const
{
    const QString figure = Format::formatMoney(value);
    // An empty figure stays empty, so a sign never stands alone.
    return figure.isEmpty() ? figure : figure + afterFigure();
}

QString Currency::afterFigure() const
{
    return QLatin1Char(' ') + sign();
}

Currency Currency::fromStoredCode(const QVariant &code, const QDate &date)
{
    if (code.isNull() || !code.isValid())
        return ofDate(date);
    // Any stored value but 1 reads as leva, including text that is no number, since toInt() then
    // gives 0.
    return Currency(code.toInt() == 1 ? Unit::Euro : Unit::Lev);
}

double Currency::euroFromLeva(double leva)
{
    // The quotient taken to 15 significant digits, then to the cent: 0,01 лв.
    // is 0,00511… €, a cent; 1,95583 лв. is exactly 1,00 €.
    return Money::round2(leva / levaPerEuro);
}

QString Currency::amountWithLeva(double euro, double leva)
{
    return Currency::euro().amount(euro) + QStringLiteral(" (") + Currency::lev().amount(leva) + QLatin1Char(')');
}

Currency::Held Currency::held(
    double value, const Currency &held, std::optional<double> keptLeva, const Currency &target, LevaPaper onLeva)
{
    const bool euroWanted = target.unit() == Unit::Euro;
    if (held.unit() == Unit::Lev) {
        if (!euroWanted)
            return { value, std::nullopt };
        return { euroFromLeva(value), value };
    }
    // Both sides are rounded to the cent, so == is dependable: 200,00 leva kept beside 102,26 euro
    // agree, beside 110,00 they do not.
    const bool stillAgreed = keptLeva && euroFromLeva(*keptLeva) == Money::round2(value);
    if (euroWanted)
        return { value, stillAgreed ? keptLeva : std::nullopt };
    // The kept figure is preferred because converting back can drift: 0,01 leva becomes 0,01 euro,
    // which would return as 0,02 leva.
    const bool signedOne = keptLeva && (onLeva == LevaPaper::AsSigned || stillAgreed);
    return { signedOne ? *keptLeva : Money::round2(value * levaPerEuro), std::nullopt };
}
