#include "common/Text.h"

#include <QLocale>

namespace Text {

QString capitalizeFirst(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;

    // The first character may be a surrogate pair; splitting it would upper-case
    // half a character.
    const qsizetype firstLength
        = (trimmed.size() > 1 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate()) ? 2 : 1;
    return QLocale().toUpper(trimmed.left(firstLength)) + trimmed.mid(firstLength);
}

QString capitalizeWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (blank && start >= 0) {
            words.append(capitalizeFirst(text.mid(start, i - start)));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words.join(QLatin1Char(' '));
}

QString replaceAll(const QString &text, const QString &what, const QString &with)
{
    // QString::replace would insert `with` between every character for an empty
    // `what`, which no caller wants.
    if (what.isEmpty())
        return text;
    QString result = text;
    result.replace(what, with, Qt::CaseSensitive);
    return result;
}

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    // QChar::isDigit would also accept other scripts' digits, which toInt() and the
    // database would then reject.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace Text
