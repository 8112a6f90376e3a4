#pragma once

#include "service/OrderRegister.h"

#include <QString>

// Whether the register runs a search the operator asked for, before any query.
namespace OrderSearch {

enum class Verdict {
    Run,
    TooShort, // "Въведете поне 3 символа за търсене"
    Empty, // nothing typed: back to the text, without a word
};

// A text field needs 3 characters at least, so that a search does not list
// half the register; an order number is looked up from its first digit.
Verdict verdict(OrderRegister::SearchField field, const QString &text);

} // namespace OrderSearch
