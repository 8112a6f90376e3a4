#include "common/Format.h"

#include "common/Money.h"

#include <algorithm>
#include <cmath>

namespace Format {

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();

    decimals = std::clamp(decimals, 0, 9);
    const double rounded = Money::roundTo(value, decimals);
    // After rounding the value is the double nearest to a whole number of the last
    // decimal, so printing it with that many decimals cannot round a second time. A negative amount
    // that rounded to zero shows as "0,00", not "-0,00".
    const bool negative = rounded < 0.0;
    const QString plain = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    const qsizetype point = dot < 0 ? plain.size() : dot;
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

    const QString sign = negative ? QStringLiteral("-") : QString();
    return dot < 0 ? sign + grouped : sign + grouped + QLatin1Char(',') + plain.mid(point + 1);
}

QString formatMoney(double amount)
{
    return formatNumber(amount, 2);
}

QDate firstDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return QDate();
    return QDate(date.year(), date.month(), 1);
}

} // namespace Format
