#pragma once

#include <QDoubleSpinBox>

// A money amount as the program shows it everywhere ("1 234,50"), right
// aligned, typed with a decimal comma or point. Without `allowNegative` the
// minus key is simply refused. Two decimals unless setDecimals() asks for more
// (a quantity, a unit price).
class MoneyBox : public QDoubleSpinBox {
public:
    explicit MoneyBox(QWidget *parent = nullptr, bool allowNegative = false);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

private:
    bool m_signed;
};
