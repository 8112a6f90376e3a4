#pragma once

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Keeps what InputText calls unwanted out of the text fields, whether it is
// typed, pasted, dropped or set from a stored record, so that a field never
// shows or hands on a control character or half a character (a line edit's
// length limit cuts a pasted emoji in two; the half is dropped with it).
namespace TextInputFilter {

// A validator that cleans the text before the field takes it. A validator the
// field already has (a case rule) still has its say, on the cleaned text.
void attach(QLineEdit *edit);
// Cleans what each change of the text put in; the undo step stays one.
void attach(QPlainTextEdit *edit);

// Every free-text field under `root`: its line edits, the edit fields of its
// editable combo boxes and its plain-text edits. Amounts and dates (the line
// edits inside spin boxes and date fields) keep their own validation. Fields
// already filtered are left as they are.
void attachAll(QWidget *root);

} // namespace TextInputFilter
