/*
 * Reads stored invoice headers and their lines into grid rows, describes the columns that show and
 * export them, and marks a header annulled. The period, number and id queries share one select and
 * one row loader, so a row looks the same whichever way it was found. Cells are matched to columns
 * by position, which ties the select, the index constants and the column list together. A caller
 * fetches a header by id first and passes it on to read its lines.
 */
#include "invoice/InvoiceRegister.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "grid/QueryRows.h"
#include "store/Database.h"
#include "store/FactDataTable.h"
#include "store/PeriodScan.h"

#include <algorithm>

namespace InvoiceRegister {

namespace {

// The select and the list's columns it fills, in the order of columns(); the
// value with VAT and the currency are filled as each row is read.
const QString ListSelect = QStringLiteral(
    "SELECT idType, FactNo, data, ClientName, ClientAdres, ClientMOL, ClientBul, endSum, NULL, sumBank, sumCash, "
    "NULL, coalesce(Anulated, 0), ClientNDR, Deleted, id, idFact FROM FactData ");
// These positions count from 0 through both ListSelect and columns(). A column added or moved in
// one must be moved in the other and here, or values land under the wrong captions.
constexpr int ColumnCount = 17;
constexpr int DateColumn = 2;
constexpr int NetColumn = 7;
constexpr int ValueColumn = 8;
constexpr int CurrencyColumn = 11;

// The numbers are the keys of the currency column's status list in columns(): 1 shows the euro
// code, 0 the lev code.
int unitOf(const Currency &currency)
{
    return currency.unit() == Currency::Unit::Euro ? 1 : 0;
}

// Runs ListSelect with `where` appended as SQL text, so `where` must be a fixed clause; values
// from outside go into `params`, in the order of the question marks.
GridRows load(const Database &db, const QString &where, const QVariantList &params)
{
    Statement st = db.prepare(ListSelect + where);
    st.bindAll(params);
    GridRows rows(ColumnCount);
    while (st.step()) {
        const int row = rows.addRow();
        for (int c = 0; c < ColumnCount; ++c) {
            // The select yields NULL at these two places only to keep the positions aligned; both
            // cells are computed below.
            if (c == ValueColumn || c == CurrencyColumn)
                continue;
            QueryRows::put(
                rows, row, c, st, c, st.raw(c), c == DateColumn ? QueryRows::As::Date : QueryRows::As::Value);
        }
        // A header without a stored net amount keeps an empty value cell instead of showing a
        // zero.
        if (!rows.isEmpty(row, NetColumn))
            rows.setReal(row, ValueColumn, FactDataTable::sumDDS(st.real(NetColumn)));
        // Reads the date back from the row, so it has to come after the loop that put it there.
        rows.setInteger(row, CurrencyColumn, unitOf(Currency::ofDate(rows.date(row, DateColumn))));
    }
    return rows;
}

} // namespace

// Type 0 and any number not known here read as a plain invoice.
QString typeText(int idType)
{
    switch (idType) {
    case 1:
        return QStringLiteral("Дебитно известие");
    case 2:
        return QStringLiteral("Кредитно известие");
    default:
        break;
    }
    return QStringLiteral("Фактура");
}

QList<GridColumn> columns(bool vatRegistered)
{
    // For a VAT-registered firm the net column is hidden, not left out: dropping it would shift
    // every later column away from its place in the select.
    GridColumn net = GridColumn::money(QStringLiteral("endSum"), QStringLiteral("без ДДС")).summed();
    if (vatRegistered)
        net = net.hidden();
    // The amounts of a list may be in two currencies: the sign goes with the
    // currency column and the sums of each currency, not after every figure.
    // Filters are offered on the type, the client and the annulment mark.
    return { GridColumn::status(QStringLiteral("idType"), QStringLiteral("idType"),
                 { { 0, { typeText(0), {} } }, { 1, { typeText(1), {} } }, { 2, { typeText(2), {} } } })
                 .filterOffered(),
        GridColumn::text(QStringLiteral("FactNo"), QStringLiteral("No на фактура")),
        GridColumn::date(QStringLiteral("data"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("ClientName"), QStringLiteral("Клиент")).filterOffered(),
        GridColumn::text(QStringLiteral("ClientAdres"), QStringLiteral("Адрес")).hidden(),
        GridColumn::text(QStringLiteral("ClientMOL"), QStringLiteral("МОЛ")).hidden(),
        GridColumn::text(QStringLiteral("ClientBul"), QStringLiteral("Булстат")).hidden(), net,
        GridColumn::money(QStringLiteral("sumDDS"), QStringLiteral("Стойност")).summed(),
        GridColumn::money(QStringLiteral("sumBank"), QStringLiteral("По сметка")).summed(),
        GridColumn::money(QStringLiteral("sumCash"), QStringLiteral("sumCash")).summed(),
        GridColumn::status(currencyColumn, QStringLiteral("Валута"),
            { { 0, { Currency::lev().code(), {} } }, { 1, { Currency::euro().code(), {} } } }),
        GridColumn::check(QStringLiteral("Anulated"), QStringLiteral("Анул.")).filterOffered(),
        GridColumn::text(QStringLiteral("ClientNDR"), QStringLiteral("Номер по НДР")).internalOnly(),
        GridColumn::text(previewColumn, QStringLiteral("Забележка")).internalOnly(),
        GridColumn::integer(keyColumn, QStringLiteral("id")).internalOnly(),
        GridColumn::integer(QStringLiteral("idFact"), QStringLiteral("idFact")).internalOnly() };
}

GridRows forPeriod(const Database &db, const QDate &from, const QDate &to)
{
    // Both ends are included, and `to` is bound before `from` to follow the question marks. The
    // unary plus keeps SQLite from using an index on data for these terms, while the result stays
    // the same.
    if (from.isValid())
        return load(db, QStringLiteral("WHERE +data <= ? AND +data >= ? ORDER BY id"), { to, from });
    return load(db, QStringLiteral("WHERE data <= ? ORDER BY id"), { to });
}

// The asterisk counts towards the length: "12345" is refused, "*12345" is accepted. The range
// check admits ASCII digits only, where QChar::isDigit would also accept the digits of other
// scripts.
bool searchable(const QString &pattern)
{
    if (pattern.size() < shortestPattern)
        return false;
    return std::all_of(pattern.cbegin(), pattern.cend(),
        [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*'); });
}

// GLOB compares the whole number, so "123456" finds just that number, while "*123456" also finds
// longer ones ending in it. A refused pattern gives an empty grid with the usual column count,
// without asking the database.
GridRows byNumber(const Database &db, const QString &pattern)
{
    if (!searchable(pattern))
        return GridRows(ColumnCount);
    // Digits and "*" alone: GLOB reads "*" as any run of characters and
    // nothing else of the pattern as special.
    return load(db, QStringLiteral("WHERE FactNo GLOB ? ORDER BY id"), { pattern });
}

GridRows byId(const Database &db, qlonglong id)
{
    return load(db, QStringLiteral("WHERE id = ?"), { id });
}

// Bound parameters count from 1, result columns from 0. A header whose annulment mark is NULL
// counts as not annulled, as in the list.
std::optional<Header> header(const Database &db, qlonglong id)
{
    Statement st = db.prepare(QStringLiteral("SELECT id, idFact, FactNo, data, coalesce(Anulated, 0) FROM FactData "
                                             "WHERE id = ?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return Header { st.integer(0), st.integer(1), st.text(2), st.date(3), st.integer(4) != 0 };
}

// The first four columns follow the select in lines(); the fifth, the sum, is computed there.
QList<GridColumn> lineColumns()
{
    return { GridColumn::text(QStringLiteral("Stooka"), QStringLiteral("Стока / услуга")),
        GridColumn::money(QStringLiteral("Amnt"), QStringLiteral("Бр.")),
        GridColumn::money(QStringLiteral("EUPrice"), QStringLiteral("Ед.цена")),
        GridColumn::text(QStringLiteral("Merka"), QStringLiteral("Мярка")),
        GridColumn::money(QStringLiteral("Suma"), QStringLiteral("Сума")).summed() };
}

// Needs both idFact and factNo of the header, so pass one filled by header().
GridRows lines(const Database &db, const Header &header)
{
    // Through the index of the invoice number; the text number is what joins
    // a line to its header.
    Statement st = db.prepare(QStringLiteral("SELECT Stooka, Amnt, EUPrice, Merka FROM FactStocks "
                                             "WHERE idFact = ? AND FactNo = ? ORDER BY id"));
    st.bind(1, header.idFact).bind(2, header.factNo);
    GridRows rows(5);
    while (st.step()) {
        const int row = rows.addRow();
        for (int c = 0; c < 4; ++c)
            QueryRows::put(rows, row, c, st, c, st.raw(c));
        // Quantity times unit price, unrounded: 3 at 2.5 gives 7.5. With either one NULL the sum
        // stays empty.
        if (!st.isNull(1) && !st.isNull(2))
            rows.setReal(row, 4, st.real(1) * st.real(2));
    }
    return rows;
}

QString annulmentNote(const QDate &day)
{
    return QStringLiteral("Анулирана на ") + Format::formatDate(day);
}

// The condition on the mark makes the check and the change one statement. A second call matches no
// row, returns false and leaves the first annulment's day in the note.
bool annul(Database &db, qlonglong id, const QDate &day)
{
    return db.update(QStringLiteral("FactData"),
               { { QStringLiteral("Anulated"), true }, { QStringLiteral("Deleted"), annulmentNote(day) } },
               QStringLiteral("id = ? AND coalesce(Anulated, 0) = 0"), { id })
        > 0;
}

// These are keys of columns() and must be spelled as there. The order differs from the list's,
// with ClientNDR ahead of ClientBul, and the annulment mark and both record keys are left out, so
// an annulment shows here through its note.
QStringList exportColumns()
{
    return { QStringLiteral("idType"), QStringLiteral("FactNo"), QStringLiteral("data"), QStringLiteral("ClientName"),
        QStringLiteral("ClientAdres"), QStringLiteral("ClientMOL"), QStringLiteral("ClientNDR"),
        QStringLiteral("ClientBul"), QStringLiteral("endSum"), QStringLiteral("sumDDS"), QStringLiteral("sumBank"),
        QStringLiteral("sumCash"), currencyColumn, previewColumn };
}

// An empty result means that the list's own caption stands.
QString exportCaption(const QString &key)
{
    if (key == QLatin1String("idType"))
        return QStringLiteral("Вид документ");
    if (key == QLatin1String("sumCash"))
        return QStringLiteral("В брой");
    return QString();
}

} // namespace InvoiceRegister
