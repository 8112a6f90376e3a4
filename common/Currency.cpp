/*
 * Picks the unit in which a date's amounts are counted and supplies the texts that go with it. One
 * comparison with the changeover day decides the unit; the text methods branch on that unit alone,
 * and amount() adds the sign without converting the value.
 */
#include "common/Currency.h"

#include "common/Clock.h"
#include "common/Format.h"

QDate Currency::changeover()
{
    return QDate(2026, 1, 1);
}

Currency Currency::ofDate(const QDate &date)
{
    const QDate day = date.isValid() ? date : Clock::today();
    // The changeover day itself is already euro: 31.12.2025 gives leva, 01.01.2026 gives euro.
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

QString Currency::centSign() const
{
    return m_unit == Unit::Euro ? centWords() : QStringLiteral("ст.");
}

QString Currency::amount(double value) const
{
    const QString figure = Format::formatMoney(value);
    // An empty figure stays empty, so no sign stands alone.
    return figure.isEmpty() ? figure : figure + afterFigure();
}

QString Currency::afterFigure() const
{
    return QLatin1Char(' ') + sign();
}
