#pragma once

#include <QDoubleSpinBox>

// A money amount as the program shows it everywhere ("1 234,50"), right
// aligned, typed with a decimal comma or point. Without `allowNegative` the
// minus key is simply refused, and so is a decimal beyond those the box keeps.
// Two decimals unless setDecimals() asks for more (a quantity, a unit price).
//
// Anything else that is not a number within the box's range (letters, "1e308",
// "1,2,3", digits of other scripts, a number past the maximum) stays as typed or
// pasted instead of being dropped key by key or replaced by the last good value,
// which would both hand on a figure the operator never wrote. Such a text is
// refused with a message, and the keyboard put back into the box, when the box
// is left or Return is pressed in it; a window that takes the value by a shortcut
// asks checkInput() first.
class MoneyBox : public QDoubleSpinBox {
public:
    explicit MoneyBox(QWidget *parent = nullptr, bool allowNegative = false);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

    // Whether the text reads as a number within the range; a blank box reads as zero.
    bool isAcceptable() const;
    // When the text is not acceptable: the message, the keyboard back into the box
    // and false. Otherwise the value is taken from the text as it stands (a blank
    // box becomes zero) and true.
    bool checkInput();
    // checkInput() on every box of `window` the operator can type into, in
    // the order of the focus chain; false at the first one refused. A command
    // clicked with the mouse runs before the box it left is checked.
    static bool checkAll(QWidget *window);
    // "Моля, въведете число от 0,00 до 999 999 999,00."
    QString rangeMessage() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_signed;
};
