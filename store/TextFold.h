#pragma once

#include <QString>

// Case-insensitive comparison and pattern matching for Bulgarian and Latin
// text alike (SQLite's own LIKE and NOCASE fold only ASCII).
namespace TextFold {

QString fold(const QString &text);

// `pattern` uses "*" for any run of characters and "?" for exactly one; both
// sides are folded. Everything else is literal.
bool matches(const QString &pattern, const QString &text);

} // namespace TextFold
