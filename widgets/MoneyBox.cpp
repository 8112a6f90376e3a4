#include "widgets/MoneyBox.h"

#include "common/Format.h"

#include <QRegularExpression>

namespace {

// Group separators as typed or pasted: blanks, no-break blanks.
QString plain(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

} // namespace

MoneyBox::MoneyBox(QWidget *parent, bool allowNegative)
    : QDoubleSpinBox(parent)
    , m_signed(allowNegative)
{
    setDecimals(2);
    setRange(allowNegative ? -999999999 : 0, 999999999);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setMinimumWidth(130);
}

QString MoneyBox::textFromValue(double value) const
{
    return Format::formatMoney(value);
}

double MoneyBox::valueFromText(const QString &text) const
{
    return plain(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

QValidator::State MoneyBox::validate(QString &text, int &) const
{
    static const QRegularExpression unsignedAmount(QStringLiteral(R"(^\d*([,.]\d{0,2})?$)"));
    static const QRegularExpression signedAmount(QStringLiteral(R"(^-?\d*([,.]\d{0,2})?$)"));
    const QString digits = plain(text);
    if (digits.isEmpty() || (m_signed && digits == QLatin1String("-")))
        return QValidator::Intermediate;
    if (!(m_signed ? signedAmount : unsignedAmount).match(digits).hasMatch())
        return QValidator::Invalid;
    const double value = valueFromText(digits);
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
}

void MoneyBox::fixup(QString &text) const
{
    const QString digits = plain(text);
    if (digits.isEmpty() || digits == QLatin1String("-"))
        text = textFromValue(0);
}
