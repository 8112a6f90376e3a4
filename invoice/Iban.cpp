#include "invoice/Iban.h"

namespace Iban {

namespace {

bool isCapitalOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

bool hasValidCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!isCapitalOrDigit(c))
            return false;
    }
    return true;
}

bool checkDigitsValid(const QString &iban)
{
    if (iban.size() < 5 || !hasValidCharacters(iban))
        return false;
    // The country's two letters and the two check digits go to the end; the
    // remainder is carried digit by digit, so no number grows large.
    const QString moved = iban.mid(4) + iban.left(4);
    int remainder = 0;
    for (const QChar c : moved) {
        if (c.isDigit()) {
            remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
        } else {
            const int value = c.unicode() - u'A' + 10;
            remainder = (remainder * 100 + value) % 97;
        }
    }
    return remainder == 1;
}

} // namespace Iban
