#pragma once

#include <QDate>
#include <QString>

class Database;

// The invoice a debit or credit note amends. It is an invoice of the database,
// not annulled, and its date is the one the note prints. An invoice issued
// before the program kept the shop's documents is not in the database: the
// operator confirms such a number and types its date, which cannot be after
// the note's own.
namespace NoteReference {

enum class Verdict {
    Accepted,
    NumberMissing, // nothing typed
    NotFound, // no document of that number: ask whether it was issued outside the program
    Annulled,
    NotAnInvoice, // the number of a debit or credit note
    LaterThanNote, // the invoice is dated after the note
    DateMissing, // an outside invoice without a valid date
};

struct Result {
    Verdict verdict = Verdict::NumberMissing;
    qlonglong number = 0;
    QDate date; // the invoice's date: the stored one, or the typed one for an outside invoice
};

// The date typed for an outside invoice: "18.12.2026" (or with single-digit
// day and month); an invalid date when the text is not one.
QDate parseDate(const QString &text);

// Checks the typed number (and, for an invoice outside the database once the
// operator confirmed it, `typedDate`) for a note dated `noteDate`.
Result check(const Database &db, const QString &typedNumber, const QDate &typedDate, const QDate &noteDate,
    bool outsideConfirmed);

// What the operator is told for a refusal; empty for Accepted and NotFound
// (which is a question, below).
QString refusalText(const Result &result);
QString outsideQuestion(qlonglong number);

} // namespace NoteReference
