/*
 * Adapts a spin box to amounts written with blanks between groups and either decimal mark.
 * Reading, validating and fixing up all strip the blanks through plain() first, so text formatted
 * by textFromValue() can be read back.
 */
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
    return Format::formatNumber(value, decimals());
}

double MoneyBox::valueFromText(const QString &text) const
{
    return plain(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

QValidator::State MoneyBox::validate(QString &text, int &) const
{
    // Built on each call because decimals() can change after construction. With two decimals "1
    // 234,5" is matched as "1234,5" and passes, while "1,234" has three digits after the mark and
    // is refused.
    const QRegularExpression amount(
        QStringLiteral(R"(^%1\d*([,.]\d{0,%2})?$)").arg(m_signed ? QStringLiteral("-?") : QString()).arg(decimals()));
    const QString digits = plain(text);
    // Not a number yet, but refusing it would stop the operator from clearing the field or
    // starting a negative amount.
    if (digits.isEmpty() || (m_signed && digits == QLatin1String("-")))
        return QValidator::Intermediate;
    if (!amount.match(digits).hasMatch())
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
