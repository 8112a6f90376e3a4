#pragma once

#include <QString>
#include <QStringView>

// What may come into a text field from the keyboard or the clipboard. A pasted
// text can carry control characters (a terminal's escapes, a form feed, a NUL
// from a binary file) that no field of the shop means and that end up invisible
// in the database and in the printed documents; a length limit can cut a
// character made of two UTF-16 units in half.
namespace InputText {

// True when the unit at `index` of `text` does not belong in a typed text: a
// control character other than tab, line feed and carriage return, a
// bidirectional embedding, override or isolate (U+202A–U+202E, U+2066–U+2069),
// or one half of a surrogate pair without its other half.
bool isUnwanted(QStringView text, qsizetype index);

// `text` without its unwanted units. When `position` is given (a cursor in
// `text`), it is moved back by the units removed before it.
QString clean(const QString &text, int *position = nullptr);

} // namespace InputText
