#pragma once

#include <QString>

// International bank account numbers (ISO 13616) as the firm's accounts are
// typed: capital Latin letters and digits, no blanks.
namespace Iban {

// A Bulgarian IBAN has 22 characters, as the account field holds.
constexpr int Length = 22;

// Only the digits and the capital Latin letters A to Z.
bool hasValidCharacters(const QString &text);

// The check digits (third and fourth characters) agree with the rest: moved
// to the end, letters read as 10 to 35, the number leaves 1 when divided by
// 97. Catches every single wrong character and every swap of two neighbours.
bool checkDigitsValid(const QString &iban);

} // namespace Iban
