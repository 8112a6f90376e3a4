#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "grid/XlsxExport.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

class GridModel;

// The queries, columns and the annulment of the invoice register, without its
// window. Every listed header carries the figures of its paper, worked out as
// it is read from the VAT mode it was issued in and what was paid: the base,
// the VAT and the total as printed. A credit note's figures are negative, so
// every sum is what was invoiced. Each row also carries the currency of its
// date, so a period across the changeover to the euro lists leva and euro
// documents side by side and sums them apart, and annulled documents are
// summed apart from the valid ones.
namespace InvoiceRegister {

// The list's columns in display order. "без ДДС" is shown only to a firm
// without VAT registration; the annulment note is the preview line; the
// record keys are never shown.
QList<GridColumn> columns(bool vatRegistered);
inline const QString keyColumn = QStringLiteral("id");
inline const QString previewColumn = QStringLiteral("Deleted");
inline const QString currencyColumn = QStringLiteral("currency");
// Never shown: which line of the footer a row is summed in (totalsLine()).
inline const QString totalsColumn = QStringLiteral("totalsLine");

// The footer line of a document: its currency's, the valid documents' lines
// first, then the annulled ones'.
int totalsLine(bool euro, bool annulled);
// What follows every total of a footer line (" лв.", " €")...
QString totalsAfter(const QVariant &line);
// ...and the words in its cells without totals: the currency's code under the
// currency, "Общо" or "Анулирани" under the client.
QString totalsLabel(const QVariant &line, const QString &column);

// The text of a document type: "Фактура", "Дебитно известие", "Кредитно известие".
QString typeText(int idType);

// The headers dated up to `to` and, when `from` is valid, from `from` on, in the
// order they were stored; with `client`, only those whose recipient's name
// contains it, whatever the letter case.
GridRows forPeriod(const Database &db, const QDate &from, const QDate &to, const QString &client = QString());

// A number pattern needs this many characters at least.
constexpr int shortestPattern = 3;
// Whether the operator's pattern may be searched: long enough, and digits, "*"
// (any run of characters) and "?" (any one character) only.
bool searchable(const QString &pattern);
// The headers whose number matches `pattern`: plain digits are the end of the
// number ("1005" finds 0000001005), a pattern with "*" or "?" is matched as
// it stands. Nothing for a pattern that is not searchable.
GridRows byNumber(const Database &db, const QString &pattern);
// The one header of that id as a row of the list (no row when it is gone).
GridRows byId(const Database &db, qlonglong id);

// What the commands of the register need of a header.
struct Header {
    qlonglong id = 0;
    qlonglong idFact = 0;
    QString factNo;
    QDate date;
    bool annulled = false;
};
std::optional<Header> header(const Database &db, qlonglong id);

// The lines window: the lines of one header, joined by its number, each line's
// sum as it is printed (to the cent), so that their total is the paper's base.
QList<GridColumn> lineColumns();
GridRows lines(const Database &db, const Header &header);

// "Анулирана на " and the day.
QString annulmentNote(const QDate &day);
// Marks the header annulled on `day`; false when it was annulled already or is
// gone. Its number, lines and amounts stay.
bool annul(Database &db, qlonglong id, const QDate &day);

// The columns of "Експорт", in their order.
QStringList exportColumns();

// The sales ledger ("Дневник продажби") for the accountant: one row per
// document with its type's code (01 invoice, 02 debit note, 03 credit note),
// number, date, recipient, identifiers, base, VAT, total, currency and
// annulment mark, summed per currency, the annulled apart.
QList<GridColumn> ledgerColumns();
// The ledger rows of the documents `list` (a model with columns()) shows, in
// the order of their dates, then numbers.
GridRows ledgerRows(const GridModel &list);
// The code of a document type in the ledger: "01", "02", "03".
QString ledgerCode(int idType);
// Puts the ledger of what `list` shows into `ledger`: its columns, rows and
// footer lines.
void fillLedger(GridModel &ledger, const GridModel &list);
// The worksheet of a filled ledger: every column but the footer's key, under
// the band rows of `title`.
XlsxSheet ledgerSheet(const GridModel &ledger, const QStringList &title);

} // namespace InvoiceRegister
