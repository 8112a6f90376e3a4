/*
 * Lists issued documents with their figures, marks one as annulled, and turns a shown list into
 * the sales ledger and its sheet. The lists by period, number and id share one select and one
 * loader; the select, the column constants and the grid's columns follow a single order and change
 * together. The loader also gives a row its totals line, from currency and annulment, by which the
 * sums are split. The ledger reads no database: it copies the rows of a list model, with their
 * signs and totals lines.
 */
#include "invoice/InvoiceRegister.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "common/Money.h"
#include "grid/GridModel.h"
#include "grid/QueryRows.h"
#include "invoice/InvoiceDocument.h"
#include "store/Database.h"
#include "store/FactDataTable.h"
#include "store/PeriodScan.h"

#include <algorithm>

namespace InvoiceRegister {

namespace {

// The select and the list's columns it fills, in the order of columns(); the
// figures, the currency and the footer line are worked out as each row is
// read, from the stored net, the VAT mode (#19) and what was paid (#10, #11).
const QString ListSelect = QStringLiteral(
    "SELECT idType, FactNo, data, ClientName, ClientAdres, ClientMOL, ClientBul, endSum, NULL, NULL, sumBank, "
    "sumCash, NULL, coalesce(Anulated, 0), coalesce(nullif(ClientNDR, ''), clientVat), Deleted, id, idFact, NULL, "
    "vatMode FROM FactData ");
// The NULLs in the select hold the places of the VAT, the total, the currency and the totals line,
// so field c of the statement is column c of a row. Field 19, the VAT mode, lies past the last
// column and is read only to work out the figures.
constexpr int ColumnCount = 19;
constexpr int TypeColumn = 0;
constexpr int DateColumn = 2;
constexpr int NetColumn = 7;
constexpr int VatColumn = 8;
constexpr int ValueColumn = 9;
constexpr int BankColumn = 10;
constexpr int CashColumn = 11;
constexpr int CurrencyColumn = 12;
constexpr int AnnulledColumn = 13;
constexpr int TotalsColumn = 18;
constexpr int VatModeField = 19;

// The amounts before the sign of a credit note, which load adds.
struct Figures {
    double net = 0;
    double vat = 0;
    double total = 0;
};

// The paper's figures from what the header keeps. A document issued with VAT
// keeps its base: the VAT and the total follow as the paper worked them out.
// One without VAT keeps its total over 1,2, which is on no paper: what was paid
// is its total, and its base. A document of an older version says neither,
// and its total is what was paid, its base the stored net to the cent.
Figures figures(const Statement &st)
{
    const double stored = st.real(NetColumn);
    const double net = Money::round2(stored);
    const double paid = Money::round2(st.real(CashColumn) + st.real(BankColumn));
    const double total = paid != 0 ? paid : FactDataTable::sumDDS(stored);
    // Stored 83.33 and paid 100.00 give 83.33, 16.67 and 100.00. The VAT is taken as the
    // difference so that the three figures add up.
    if (st.isNull(VatModeField))
        return { net, Money::round2(total - net), total };
    if (st.integer(VatModeField) != 0) {
        // Base 83.33: VAT 16.666 becomes 16.67 and the total 100.00. What was paid plays no part
        // here.
        const double vat = Money::round2(net * InvoiceDocument::vatRate);
        return { net, vat, Money::round2(net + vat) };
    }
    return { total, 0.0, total };
}

// `where` joins the select as text, so it holds only fixed conditions with ? marks; what the
// operator typed goes through `params`.
GridRows load(const Database &db, const QString &where, const QVariantList &params)
{
    Statement st = db.prepare(ListSelect + where);
    st.bindAll(params);
    GridRows rows(ColumnCount);
    while (st.step()) {
        const int row = rows.addRow();
        // The skipped columns are filled below: some have no field in the table, the others may
        // need their sign turned.
        for (int c = 0; c < ColumnCount; ++c) {
            if (c == NetColumn || c == VatColumn || c == ValueColumn || c == CurrencyColumn || c == TotalsColumn
                || c == BankColumn || c == CashColumn)
                continue;
            QueryRows::put(
                rows, row, c, st, c, st.raw(c), c == DateColumn ? QueryRows::As::Date : QueryRows::As::Value);
        }
        // A credit note takes back what it names (and a nought stays a nought).
        const bool credit = st.integer(TypeColumn) == 2;
        const auto signedFigure = [credit](double figure) { return credit && figure != 0 ? -figure : figure; };
        // A header without a net amount leaves the three figures unset instead of showing noughts.
        if (!st.isNull(NetColumn)) {
            const Figures f = figures(st);
            rows.setReal(row, NetColumn, signedFigure(f.net));
            rows.setReal(row, VatColumn, signedFigure(f.vat));
            rows.setReal(row, ValueColumn, signedFigure(f.total));
        }
        for (int c : { BankColumn, CashColumn }) {
            if (!st.isNull(c))
                rows.setReal(row, c, signedFigure(st.real(c)));
        }
        // Read back from the row, so the loop above must already have put the date there. The
        // document's own date decides the currency, not today's.
        const bool euro = Currency::ofDate(rows.date(row, DateColumn)).unit() == Currency::Unit::Euro;
        rows.setInteger(row, CurrencyColumn, euro ? 1 : 0);
        rows.setInteger(row, TotalsColumn, totalsLine(euro, st.integer(AnnulledColumn) != 0));
    }
    return rows;
}

// Odd lines are euro: 0 lev, 1 euro, 2 annulled lev, 3 annulled euro. The currencies are static
// because a reference is returned.
const Currency &currencyOfLine(const QVariant &line)
{
    static const Currency lev = Currency::lev();
    static const Currency euro = Currency::euro();
    return line.toInt() % 2 == 1 ? euro : lev;
}

} // namespace

// Annulled documents get lines of their own, so they do not swell the sums of the valid ones. An
// annulled euro document gives 1 + 2 = 3. currencyOfLine (odd or even) and totalsLabel (2 and
// above) take the number apart again, so all three change together.
int totalsLine(bool euro, bool annulled)
{
    return (euro ? 1 : 0) + (annulled ? 2 : 0);
}

QString totalsAfter(const QVariant &line)
{
    return currencyOfLine(line).afterFigure();
}

QString totalsLabel(const QVariant &line, const QString &column)
{
    if (column == currencyColumn)
        return currencyOfLine(line).code();
    if (column == QLatin1String("ClientName") || column == QLatin1String("name"))
        return line.toInt() >= 2 ? QStringLiteral("Анулирани") : QStringLiteral("Общо");
    return QString();
}

// A number other than 1 or 2 reads as an invoice; InvoiceRecord::load treats an unknown type the
// same way.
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
    // The base is what the paper of a firm without VAT registration shows
    // beside the total; the VAT what a registered firm's paper charges.
    GridColumn net = GridColumn::money(QStringLiteral("endSum"), QStringLiteral("без ДДС")).summed();
    GridColumn vat = GridColumn::money(QStringLiteral("vat"), QStringLiteral("ДДС")).summed();
    // The one not wanted is hidden, not left out, so the columns keep the positions the loader
    // fills.
    if (vatRegistered)
        net = net.hidden();
    else
        vat = vat.hidden();
    // The amounts of a list may be in two currencies: the sign goes with the
    // currency column and the sums of each currency, not after every figure.
    // Filters are offered on the type, the client and the annulment mark.
    return { GridColumn::status(QStringLiteral("idType"), QStringLiteral("Вид документ"),
                 { { 0, { typeText(0), {} } }, { 1, { typeText(1), {} } }, { 2, { typeText(2), {} } } })
                 .filterOffered(),
        GridColumn::text(QStringLiteral("FactNo"), QStringLiteral("No на фактура")),
        GridColumn::date(QStringLiteral("data"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("ClientName"), QStringLiteral("Клиент")).filterOffered(),
        GridColumn::text(QStringLiteral("ClientAdres"), QStringLiteral("Адрес")).hidden(),
        GridColumn::text(QStringLiteral("ClientMOL"), QStringLiteral("МОЛ")).hidden(),
        GridColumn::text(QStringLiteral("ClientBul"), QStringLiteral("Булстат")).hidden(), net, vat,
        GridColumn::money(QStringLiteral("sumDDS"), QStringLiteral("Стойност")).summed(),
        GridColumn::money(QStringLiteral("sumBank"), QStringLiteral("По сметка")).summed(),
        GridColumn::money(QStringLiteral("sumCash"), QStringLiteral("В брой")).summed(),
        GridColumn::status(currencyColumn, QStringLiteral("Валута"),
            { { 0, { Currency::lev().code(), {} } }, { 1, { Currency::euro().code(), {} } } }),
        GridColumn::check(QStringLiteral("Anulated"), QStringLiteral("Анул.")).filterOffered(),
        GridColumn::text(QStringLiteral("ClientNDR"), QStringLiteral("Номер по НДР")).internalOnly(),
        GridColumn::text(previewColumn, QStringLiteral("Забележка")).internalOnly(),
        GridColumn::integer(keyColumn, QStringLiteral("id")).internalOnly(),
        GridColumn::integer(QStringLiteral("idFact"), QStringLiteral("idFact")).internalOnly(),
        GridColumn::integer(totalsColumn, QStringLiteral("Сборове")).internalOnly() };
}

GridRows forPeriod(const Database &db, const QDate &from, const QDate &to, const QString &client)
{
    const QString name = client.trimmed();
    // An invalid start date means no lower limit. SQLite does not use an index for a term whose
    // column has a unary plus, so with a start date the period is not looked up through an index
    // on the date.
    QString where
        = from.isValid() ? QStringLiteral("WHERE +data <= ? AND +data >= ?") : QStringLiteral("WHERE data <= ?");
    // The end date comes first because both forms of the condition begin with it; the client's
    // name, when there is one, fills the last mark.
    QVariantList params { to };
    if (from.isValid())
        params << from;
    if (!name.isEmpty()) {
        where += QStringLiteral(" AND fcontains(ClientName, ?)");
        params << name;
    }
    return load(db, where + QStringLiteral(" ORDER BY id"), params);
}

bool searchable(const QString &pattern)
{
    if (pattern.size() < shortestPattern)
        return false;
    // The digits are compared by hand because QChar::isDigit also accepts those of other scripts.
    // Letting only these characters through also keeps out the square bracket, which GLOB would
    // read as the start of a set.
    return std::all_of(pattern.cbegin(), pattern.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('?');
    });
}

GridRows byNumber(const Database &db, const QString &pattern)
{
    if (!searchable(pattern))
        return GridRows(ColumnCount);
    // Digits, "*" and "?" alone: GLOB reads "*" as any run of characters, "?"
    // as any one, and nothing else of the pattern as special. Plain digits are
    // the end of a number, as the operator reads it off a paper.
    const bool wild = pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
    // Plain 57 becomes *57 and finds 0000000057 and 0000001057. A pattern with a wildcard is taken
    // as it is and must match the whole number: 00*57 finds both, 57* neither.
    return load(
        db, QStringLiteral("WHERE FactNo GLOB ? ORDER BY id"), { wild ? pattern : QStringLiteral("*") + pattern });
}

GridRows byId(const Database &db, qlonglong id)
{
    return load(db, QStringLiteral("WHERE id = ?"), { id });
}

std::optional<Header> header(const Database &db, qlonglong id)
{
    // idFact and FactNo are what lines() needs to find the document's lines; an annulment mark
    // that was never set reads as not annulled.
    Statement st = db.prepare(QStringLiteral("SELECT id, idFact, FactNo, data, coalesce(Anulated, 0) FROM FactData "
                                             "WHERE id = ?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return Header { st.integer(0), st.integer(1), st.text(2), st.date(3), st.integer(4) != 0 };
}

QList<GridColumn> lineColumns()
{
    return { GridColumn::text(QStringLiteral("Stooka"), QStringLiteral("Стока / услуга")),
        GridColumn::money(QStringLiteral("Amnt"), QStringLiteral("Бр.")),
        GridColumn::money(QStringLiteral("EUPrice"), QStringLiteral("Ед.цена")),
        GridColumn::text(QStringLiteral("Merka"), QStringLiteral("Мярка")),
        GridColumn::money(QStringLiteral("Suma"), QStringLiteral("Сума")).summed() };
}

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
        // 3 pieces at 1.333333 make 3.999999, shown as 4.00. A line without a quantity or a price
        // gets no sum.
        if (!st.isNull(1) && !st.isNull(2))
            rows.setReal(row, 4, Money::round2(st.real(1) * st.real(2)));
    }
    return rows;
}

QString annulmentNote(const QDate &day)
{
    return QStringLiteral("Анулирана на ") + Format::formatDate(day);
}

// The document and its lines stay in the tables. The condition on Anulated makes a second
// annulment change no row, so the first day's note is kept; the result is then false, as it is for
// an unknown id.
bool annul(Database &db, qlonglong id, const QDate &day)
{
    return db.update(QStringLiteral("FactData"),
               { { QStringLiteral("Anulated"), true }, { QStringLiteral("Deleted"), annulmentNote(day) } },
               QStringLiteral("id = ? AND coalesce(Anulated, 0) = 0"), { id })
        > 0;
}

// The base and the VAT are both exported, though the list hides one of them. The annulment shows
// through the note, since the mark itself is not among these columns.
QStringList exportColumns()
{
    return { QStringLiteral("idType"), QStringLiteral("FactNo"), QStringLiteral("data"), QStringLiteral("ClientName"),
        QStringLiteral("ClientAdres"), QStringLiteral("ClientMOL"), QStringLiteral("ClientNDR"),
        QStringLiteral("ClientBul"), QStringLiteral("endSum"), QStringLiteral("vat"), QStringLiteral("sumDDS"),
        QStringLiteral("sumBank"), QStringLiteral("sumCash"), currencyColumn, previewColumn };
}

QString ledgerCode(int idType)
{
    return idType == 1 ? QStringLiteral("02") : idType == 2 ? QStringLiteral("03") : QStringLiteral("01");
}

// ledgerRows fills these by position, 0 to 11, so a column added or moved here must be moved there
// too.
QList<GridColumn> ledgerColumns()
{
    return { GridColumn::text(QStringLiteral("kind"), QStringLiteral("Вид на документа")),
        GridColumn::text(QStringLiteral("number"), QStringLiteral("Номер на документа")),
        GridColumn::date(QStringLiteral("date"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("name"), QStringLiteral("Получател")),
        GridColumn::text(QStringLiteral("eik"), QStringLiteral("ЕИК")),
        GridColumn::text(QStringLiteral("vatNo"), QStringLiteral("ДДС №")),
        GridColumn::money(QStringLiteral("base"), QStringLiteral("Данъчна основа")).summed(),
        GridColumn::money(QStringLiteral("vat"), QStringLiteral("ДДС")).summed(),
        GridColumn::money(QStringLiteral("total"), QStringLiteral("Общо")).summed(),
        GridColumn::status(currencyColumn, QStringLiteral("Валута"),
            { { 0, { Currency::lev().code(), {} } }, { 1, { Currency::euro().code(), {} } } }),
        GridColumn::check(QStringLiteral("annulled"), QStringLiteral("Анулиран")),
        GridColumn::integer(totalsColumn, QStringLiteral("Сборове")).internalOnly() };
}

GridRows ledgerRows(const GridModel &list)
{
    // The list's columns are found by key, so their order does not matter, but a key renamed in
    // columns() must be renamed here too.
    const auto col = [&list](const QString &key) { return list.columnOf(key); };
    const int type = col(QStringLiteral("idType")), number = col(QStringLiteral("FactNo")),
              date = col(QStringLiteral("data")), name = col(QStringLiteral("ClientName")),
              eik = col(QStringLiteral("ClientBul")), vatNo = col(QStringLiteral("ClientNDR")),
              base = col(QStringLiteral("endSum")), vat = col(QStringLiteral("vat")),
              total = col(QStringLiteral("sumDDS")), currency = col(currencyColumn),
              annulled = col(QStringLiteral("Anulated")), line = col(totalsColumn);
    const GridRows &from = list.rows();
    // The documents the list shows, whatever its order and grouping.
    std::vector<int> order;
    order.reserve(size_t(from.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        const int source = list.sourceRow(r);
        // A line with no document behind it, as grouping can bring, has a negative source.
        if (source >= 0)
            order.push_back(source);
    }
    // Indexed by source row, like the rows themselves, so the sort need not read the dates again
    // at every comparison. Entries of rows the list does not show stay invalid and are not used.
    std::vector<QDate> dates(size_t(from.rowCount()));
    for (int source : order)
        dates[size_t(source)] = from.date(source, date);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (dates[size_t(a)] != dates[size_t(b)])
            return dates[size_t(a)] < dates[size_t(b)];
        // Text order is number order here because record pads the numbers with zeros: 0000000009
        // comes before 0000000010.
        return from.text(a, number) < from.text(b, number);
    });

    GridRows rows(12);
    rows.reserve(int(order.size()));
    for (int source : order) {
        const int row = rows.addRow();
        rows.setText(row, 0, ledgerCode(int(from.integer(source, type))));
        rows.set(row, 1, from.at(source, number));
        rows.setDate(row, 2, dates[size_t(source)]);
        rows.set(row, 3, from.at(source, name));
        // Ten zeros stand for a private person, who has no identifier.
        const QStringView code = from.text(source, eik);
        rows.setText(row, 4, code == InvoiceDocument::privatePersonCode ? QStringView() : code);
        rows.set(row, 5, from.at(source, vatNo));
        // Copied with the sign the list gave them, so a credit note lowers the ledger's sums.
        rows.set(row, 6, from.at(source, base));
        rows.set(row, 7, from.at(source, vat));
        rows.set(row, 8, from.at(source, total));
        rows.set(row, 9, from.at(source, currency));
        rows.set(row, 10, from.at(source, annulled));
        rows.set(row, 11, from.at(source, line));
    }
    return rows;
}

void fillLedger(GridModel &ledger, const GridModel &list)
{
    ledger.setColumns(ledgerColumns());
    ledger.setRows(ledgerRows(list));
    // Lev and euro cannot be added together, and annulled documents must not count with valid
    // ones, so the sums are kept apart by the totals line.
    ledger.setTotalsSplit(totalsColumn, totalsAfter, totalsLabel);
}

XlsxSheet ledgerSheet(const GridModel &ledger, const QStringList &title)
{
    XlsxSheet sheet;
    sheet.name = QStringLiteral("Дневник продажби");
    sheet.title = title;
    // Leaves out the totals line, the one internal column of the ledger, which serves the split of
    // the sums and not the reader.
    for (int c = 0; c < ledger.columnCount(); ++c) {
        if (!ledger.column(c).internal)
            sheet.columns.append(c);
    }
    return sheet;
}

} // namespace InvoiceRegister
