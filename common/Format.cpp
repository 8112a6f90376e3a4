#include "common/Format.h"

#include "common/Money.h"

#include <cmath>

namespace Format {

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatMoney(double amount)
{
    if (!std::isfinite(amount))
        return QString();

    const double rounded = Money::round2(amount);
    // After round2 the value is the double nearest to a whole number of stotinki, so
    // printing it with two decimals cannot round a second time. A negative amount
    // that rounded to zero shows as "0,00", not "-0,00".
    const bool negative = rounded < 0.0;
    const QString plain = QString::number(std::fabs(rounded), 'f', 2);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = plain.left(point);

    // The thousands separator is a plain space, not the no-break space of the
    // Bulgarian locale: the figure then looks the same in every font and printout,
    // and compares equal to what the operator or a test types.
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(' '));
        grouped.append(whole.at(i));
    }

    return (negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char(',') + plain.mid(point + 1);
}

QDate firstDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return QDate();
    return QDate(date.year(), date.month(), 1);
}

} // namespace Format
