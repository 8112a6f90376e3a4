/*
 * Checks the text in one pass over a copy, so refused input comes back unchanged. The answer is
 * Acceptable, for empty text too, or Invalid, never Intermediate.
 */
#include "widgets/LatinCapitalsValidator.h"

QValidator::State LatinCapitalsValidator::validate(QString &input, int &) const
{
    QString capitals = input;
    for (QChar &c : capitals) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
        else if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                     || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return Invalid;
    }
    // Same length: the cursor stays where it was.
    input = capitals;
    return Acceptable;
}
