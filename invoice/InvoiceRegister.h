#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The queries, columns and the annulment of the invoice register, without its
// window. Every listed header carries two values computed as it is read: its
// value with VAT (FactDataTable::sumDDS) and the currency of its date, so a
// period across the changeover to the euro lists leva and euro documents side
// by side and sums them apart.
namespace InvoiceRegister {

// The list's columns in display order. "без ДДС" is shown only to a firm
// without VAT registration; the annulment note is the preview line; the
// record keys are never shown.
QList<GridColumn> columns(bool vatRegistered);
inline const QString keyColumn = QStringLiteral("id");
inline const QString previewColumn = QStringLiteral("Deleted");
inline const QString currencyColumn = QStringLiteral("currency");

// The text of a document type: "Фактура", "Дебитно известие", "Кредитно известие".
QString typeText(int idType);

// The headers dated up to `to` and, when `from` is valid, from `from` on, in the
// order they were stored.
GridRows forPeriod(const Database &db, const QDate &from, const QDate &to);

// A number pattern needs this many characters at least.
constexpr int shortestPattern = 6;
// Whether the operator's pattern may be searched: long enough, digits and "*" only.
bool searchable(const QString &pattern);
// The headers whose number matches `pattern`, "*" standing for any run of
// characters; nothing for a pattern that is not searchable.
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

// The lines window: the lines of one header, joined by its number.
QList<GridColumn> lineColumns();
GridRows lines(const Database &db, const Header &header);

// "Анулирана на " and the day.
QString annulmentNote(const QDate &day);
// Marks the header annulled on `day`; false when it was annulled already or is
// gone. Its number, lines and amounts stay.
bool annul(Database &db, qlonglong id, const QDate &day);

// The columns of the file for the accountant, in their order, and their
// captions there where they differ from the list's.
QStringList exportColumns();
QString exportCaption(const QString &key);

} // namespace InvoiceRegister
