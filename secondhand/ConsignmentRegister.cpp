/*
 * Reads the register's rows and builds the texts around them. Each query function makes only a
 * WHERE clause with its parameters and passes them to load(), which puts the shared SELECT in
 * front and returns rows laid out as columns() describes. The SELECT, columns(), ColumnCount and
 * DateColumns therefore depend on one another by position, and a new column has to be entered in
 * all of them. The text lists are tied to the enums in the same way, by index. The remaining
 * functions work on a single record without touching the database.
 */
#include "secondhand/ConsignmentRegister.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "grid/QueryRows.h"
#include "service/DetailTexts.h"
#include "store/Database.h"
#include "store/PeriodScan.h"
#include "store/RecordCurrency.h"

#include <QLocale>
#include <QRegularExpression>

namespace ConsignmentRegister {

namespace {

// The columns of columns(), in their order; the flags read as 0 when empty,
// and a row an older program wrote without a currency has that of the date
// that set its amounts, as the upgrade judged the rows it found.
QString listSelect()
{
    // The currency expression fills two placeholders, which come before those of the WHERE clause.
    // A row without a code gets today's when the deciding date is missing, 1 when that date is on
    // or after the changeover, and 0 when it is earlier.
    static const QString select = QStringLiteral(
        "SELECT DogNo, Art, Serial, ArtNote, DateGet, DlvPrice, coalesce(payed, 0), DatePay, SalePrice, "
        "coalesce(currency, CASE WHEN (%1) IS NULL THEN ? WHEN (%1) >= ? THEN 1 ELSE 0 END), "
        "coalesce(saled, 0), DateSale, id FROM SndHand ")
                                      .arg(RecordCurrency::consignments().dateField);
    return select;
}
// Counts the fields of the SELECT, with id as the last, at index 12.
constexpr int ColumnCount = 13;
// Zero-based positions of DateGet, DatePay and DateSale in the SELECT.
const QList<int> DateColumns = { 4, 7, 11 };

GridRows load(const Database &db, const QString &where, const QVariantList &params)
{
    Statement st = db.prepare(listSelect() + where);
    // Binding goes by position: the currency code and the changeover date first, as they stand in
    // the SELECT, then the parameters of the WHERE clause.
    st.bindAll(QVariantList { Currency::today().storedCode(), Currency::changeover() } + params);
    return QueryRows::read(st, ColumnCount, DateColumns);
}

// A code other than the euro's reads as leva. The returned references point to statics, so they
// stay valid after the call.
const Currency &currencyOf(const QVariant &code)
{
    static const Currency lev = Currency::lev();
    static const Currency euro = Currency::euro();
    return code.toInt() == euro.storedCode() ? euro : lev;
}

// "%1 >= ? AND %1 <= ?" on a date field, through its index or past it. The
// list is put in contract order by the grid, so the order the rows come in
// does not matter.
QString periodOf(const Database &db, const QString &field, bool indexed, const QDate &from, const QDate &to)
{
    // Both ends of the period are included. The text holds two placeholders, so the caller has to
    // pass from and to as parameters, in that order.
    return QStringLiteral("%1 >= ? AND %1 <= ?")
        .arg(PeriodScan::operand(db, QStringLiteral("SndHand"), field, indexed, from, to));
}

QString searchColumn(SearchField field)
{
    switch (field) {
    case SearchField::Device:
        return QStringLiteral("Art");
    case SearchField::Serial:
        return QStringLiteral("Serial");
    case SearchField::SellerName:
        return QStringLiteral("DlvNames");
    case SearchField::SellerEgn:
        return QStringLiteral("DlvEGN");
    case SearchField::BuyerName:
        return QStringLiteral("ClientNames");
    case SearchField::BuyerInfo:
        return QStringLiteral("ClientInfo");
    // search() deals with contract numbers before it gets here; the case is listed for
    // completeness and falls to the column below.
    case SearchField::ContractNumber:
        break;
    }
    return QStringLiteral("DogNo");
}

QString date(const QDate &d)
{
    return Format::formatDate(d);
}

} // namespace

QStringList filterTexts()
{
    // filterTitle() picks a text by the number of the Filter value, so the order here has to
    // follow the enum.
    return { QStringLiteral("Само наличните уреди в магазина"), QStringLiteral("Всички приети уреди за период"),
        QStringLiteral("Само продадените уреди за период"), QStringLiteral("Само продадените,  но неизплатени уреди"),
        QStringLiteral("Само изплатените уреди за период"), QStringLiteral("Само неизплатените уреди") };
}

bool hasPeriod(Filter filter)
{
    // These are the filters for which byFilter() uses from and to; the others ignore both dates.
    return filter == Filter::TakenInForPeriod || filter == Filter::SoldForPeriod || filter == Filter::PaidOutForPeriod;
}

QStringList searchFieldTexts()
{
    // Indexed by SearchField in searchTitle(), so a new field needs its text at the same position.
    return { QStringLiteral("Уред"), QStringLiteral("Сериен номер на уред"), QStringLiteral("Име на продавач"),
        QStringLiteral("ЕГН на продавач"), QStringLiteral("Име на купувач"), QStringLiteral("Доп. инфо на купувач"),
        QStringLiteral("Номер на договор") };
}

QStringList searchWayTexts()
{
    // Index 0 stands for a match from the start and index 1 for a match anywhere; searchTitle()
    // relies on this.
    return { QStringLiteral("Започва с"), QStringLiteral("Съдържа") };
}

QList<GridColumn> columns()
{
    // The order has to be that of the SELECT in listSelect(), since rows carry their values by
    // position. The date columns start hidden, and the currency column turns the stored code into
    // the currency's own code text.
    return { GridColumn::integer(QStringLiteral("DogNo"), QStringLiteral("№ договор")),
        GridColumn::text(QStringLiteral("Art"), QStringLiteral("Артикул")),
        GridColumn::text(QStringLiteral("Serial"), QStringLiteral("Сериен №")),
        GridColumn::text(QStringLiteral("ArtNote"), QStringLiteral("Доп. инфо")),
        GridColumn::date(QStringLiteral("DateGet"), QStringLiteral("Приемане")).hidden(),
        GridColumn::money(QStringLiteral("DlvPrice"), QStringLiteral("Изк.цена")).summed(),
        GridColumn::yesNo(QStringLiteral("payed"), QStringLiteral("Изплатен")),
        GridColumn::date(QStringLiteral("DatePay"), QStringLiteral("Плащане")).hidden(),
        GridColumn::money(QStringLiteral("SalePrice"), QStringLiteral("Прод.цена")).summed(),
        GridColumn::status(currencyColumn, QStringLiteral("Валута"),
            { { Currency::lev().storedCode(), { Currency::lev().code(), {} } },
                { Currency::euro().storedCode(), { Currency::euro().code(), {} } } }),
        GridColumn::yesNo(QStringLiteral("saled"), QStringLiteral("Продаден")),
        GridColumn::date(QStringLiteral("DateSale"), QStringLiteral("Продажба")).hidden(),
        GridColumn::integer(keyColumn, QStringLiteral("id")).internalOnly() };
}

QString totalsAfter(const QVariant &currency)
{
    return currencyOf(currency).afterFigure();
}

QString totalsLabel(const QVariant &currency, const QString &column)
{
    // Columns other than the currency get an empty label.
    return column == currencyColumn ? currencyOf(currency).code() : QString();
}

GridRows byFilter(const Database &db, Filter filter, const QDate &from, const QDate &to)
{
    // The flags are compared through coalesce, because a NULL flag would satisfy neither "= 0" nor
    // "<> 0" and its row would drop out of both kinds of list.
    switch (filter) {
    case Filter::InShop:
        return load(db, QStringLiteral("WHERE coalesce(saled, 0) = 0"), {});
    case Filter::TakenInForPeriod:
        return load(
            db, QStringLiteral("WHERE ") + periodOf(db, QStringLiteral("DateGet"), true, from, to), { from, to });
    case Filter::SoldForPeriod:
        return load(db,
            QStringLiteral("WHERE coalesce(saled, 0) <> 0 AND ")
                + periodOf(db, QStringLiteral("DateSale"), true, from, to),
            { from, to });
    case Filter::SoldNotPaidOut:
        return load(db, QStringLiteral("WHERE coalesce(saled, 0) <> 0 AND coalesce(payed, 0) = 0"), {});
    // DatePay is passed as not indexed, unlike the two dates above.
    case Filter::PaidOutForPeriod:
        return load(db,
            QStringLiteral("WHERE coalesce(payed, 0) <> 0 AND ")
                + periodOf(db, QStringLiteral("DatePay"), false, from, to),
            { from, to });
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case Filter::NotPaidOut:
        break;
    }
    return load(db, QStringLiteral("WHERE coalesce(payed, 0) = 0"), {});
}

GridRows search(const Database &db, SearchField field, bool contains, const QString &text)
{
    // A contract number is compared as a whole, so `contains` has no effect: 12 does not find 120.
    if (field == SearchField::ContractNumber) {
        bool ok = false;
        // The conversion also fails for an empty text or one with letters, and the answer is then
        // an empty set of rows with the usual column count.
        const qlonglong number = text.toLongLong(&ok);
        // More digits than any number holds: no contract has it.
        if (!ok)
            return GridRows(ColumnCount);
        return load(db, QStringLiteral("WHERE DogNo = ?"), { number });
    }
    // "Nok" becomes "Nok*", or "*Nok*" when `contains` is set. Wildcards the operator typed stay
    // in the text and work as such.
    const QString pattern = contains ? QLatin1Char('*') + text + QLatin1Char('*') : text + QLatin1Char('*');
    // Only the column name, taken from a fixed set, is put into the SQL; the typed text is bound
    // as a parameter.
    return load(db, QStringLiteral("WHERE pmatch(?, %1)").arg(searchColumn(field)), { pattern });
}

GridRows byId(const Database &db, qlonglong id)
{
    return load(db, QStringLiteral("WHERE id = ?"), { id });
}

QString filterTitle(const QString &shop, Filter filter, const QDate &from, const QDate &to)
{
    QString title = shop + QStringLiteral(" - ") + filterTexts().value(int(filter));
    // Dates are named only for filters that use them, so the title does not promise a period the
    // query ignored.
    if (hasPeriod(filter))
        title += QStringLiteral(" за периода ") + date(from) + QStringLiteral(" - ") + date(to);
    return title;
}

QString searchTitle(const QString &shop, SearchField field, bool contains, const QString &text)
{
    // The title follows search(): contract numbers use the first wording whatever `contains` says.
    // For a serial number with `contains` set and "12" typed, the title ends in: Сериен номер на
    // уред съдържа "12".
    const bool byWay = contains && field != SearchField::ContractNumber;
    return shop + QStringLiteral(" - ") + searchFieldTexts().value(int(field)) + QLatin1Char(' ')
        + QLocale(QLocale::Bulgarian).toLower(searchWayTexts().value(byWay ? 1 : 0)) + QStringLiteral(" \"") + text
        + QLatin1Char('"');
}

QDate defaultFrom()
{
    return QDate(2006, 1, 1);
}

QString informationHtml(const Consignment &record)
{
    // The names are typed text going into HTML, so they are escaped here. The keys include the
    // percent sign, because the lookup below uses the whole match.
    const QHash<QString, QString> values = {
        { QStringLiteral("%salor"), record.dlvNames.toHtmlEscaped() },
        { QStringLiteral("%client"), record.clientNames.toHtmlEscaped() },
        { QStringLiteral("%date_get"), date(record.dateGet) },
        { QStringLiteral("%date_pay"), date(record.datePay) },
        { QStringLiteral("%date_sale"), date(record.dateSale) },
    };
    // In one pass: a name holding "%date_get" stays as typed.
    static const QRegularExpression placeholder(QStringLiteral("%(salor|client|date_get|date_pay|date_sale)"));
    const QString pattern = DetailTexts::secondHandTemplate();
    QString html;
    // Position in the template up to which text has been copied.
    qsizetype done = 0;
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text before the placeholder, then its value. For "A %client B" and the
        // buyer X this adds "A " and "X" and moves `done` to 9; the return statement then adds the
        // rest, " B".
        html += pattern.mid(done, m.capturedStart() - done) + values.value(m.captured(0));
        done = m.capturedEnd();
    }
    // Adds what follows the last placeholder, or the whole template when it has none.
    return html + pattern.mid(done);
}

QString linkDetails(const Consignment &record, const QString &link)
{
    // Link names come without the percent sign the placeholders have. The raw record fields are
    // handed on here, not the escaped ones.
    if (link == QLatin1String("salor"))
        return DetailTexts::seller(record.dlvNames, record.dlvAdres, record.dlvEGN, record.dlvLK);
    if (link == QLatin1String("client"))
        return DetailTexts::buyer(record.clientNames, record.clientAdres, record.clientInfo);
    // An unknown link gives an empty text.
    return QString();
}

Commands commandsFor(const std::optional<Consignment> &record)
{
    Commands c;
    // The defaults are all false, so returning the untouched struct switches every command off.
    if (!record)
        return c;
    // The contract can be printed again for any record, whatever its state.
    c.reprintConsignment = true;
    c.sell = ConsignmentState::canSell(*record);
    c.changePrices = ConsignmentState::canChangeSalePrice(*record);
    c.annulSale = ConsignmentState::canAnnulSale(*record);
    c.payOut = ConsignmentState::canPayOut(*record);
    c.returnToOwner = ConsignmentState::canReturn(*record);
    // Follows the sold flag directly instead of asking ConsignmentState.
    c.reprintSale = record->saled;
    return c;
}

} // namespace ConsignmentRegister
