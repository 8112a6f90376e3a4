#include "widgets/MoneyBox.h"

#include "common/Format.h"
#include "common/Prompt.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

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

// Digits are ASCII only: \d would take the digits of every script, which no
// conversion to a number reads.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^-?([0-9]*)(?:[,.]([0-9]*))?$)"));
    return pattern;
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
    const QString digits = plain(text);
    if (digits.isEmpty() || (m_signed && digits == QLatin1String("-")))
        return QValidator::Intermediate;
    if (!m_signed && digits.contains(QLatin1Char('-')))
        return QValidator::Invalid;
    const QRegularExpressionMatch number = numberPattern().match(digits);
    // Not a number: kept as it is, to be refused with a message.
    if (!number.hasMatch() || (number.capturedLength(1) == 0 && number.capturedLength(2) == 0))
        return QValidator::Intermediate;
    if (number.capturedLength(2) > decimals())
        return QValidator::Invalid;
    bool ok = false;
    const double value = QString(digits).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QValidator::Intermediate;
    return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void MoneyBox::fixup(QString &text) const
{
    const QString digits = plain(text);
    if (digits.isEmpty() || digits == QLatin1String("-"))
        text = textFromValue(0);
}

bool MoneyBox::isAcceptable() const
{
    // The same judgement the spin box makes when it takes a value from the text.
    QString typed = text();
    int position = 0;
    if (validate(typed, position) == QValidator::Acceptable)
        return true;
    QString fixed = typed;
    fixup(fixed);
    return fixed != typed && validate(fixed, position) == QValidator::Acceptable;
}

bool MoneyBox::checkInput()
{
    if (isAcceptable()) {
        interpretText();
        return true;
    }
    Prompt::instance().warning(QStringLiteral("Съобщение"), rangeMessage());
    setFocus();
    selectAll();
    return false;
}

QString MoneyBox::rangeMessage() const
{
    return QStringLiteral("Моля, въведете число от %1 до %2.")
        .arg(Format::formatNumber(minimum(), decimals()), Format::formatNumber(maximum(), decimals()));
}

void MoneyBox::focusOutEvent(QFocusEvent *event)
{
    if (isAcceptable()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would put the last good value back without a word; the text
    // stays until the operator mends it.
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
    // Not for a menu or another window taking the keyboard for a moment.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // After the focus has settled: a box that has gone with its line or window,
    // or has had the keyboard handed back, is not asked about.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isEnabled() && !hasFocus() && window()->isActiveWindow() && !isAcceptable())
            checkInput();
    });
}

void MoneyBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isAcceptable()) {
        checkInput();
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

bool MoneyBox::checkAll(QWidget *window)
{
    for (MoneyBox *box : window->findChildren<MoneyBox *>()) {
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && !box->checkInput())
            return false;
    }
    return true;
}
