#pragma once

#include <QValidator>

// For codes written in capital Latin letters and digits (IBAN, BIC, a VAT
// number): a small letter typed is taken as its capital, anything else
// outside A to Z and 0 to 9 is refused.
class LatinCapitalsValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};
