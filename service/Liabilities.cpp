/*
 * Turns the rows of Payments into the account list, the balance and the header texts, and adds
 * payments to the table. rows() and row() pass each record through fill(), which lays it out in
 * the cell order of columns() and puts its figure under its own currency; groupText() later works
 * from the sums of those currency columns. balanceOf() makes the same split in SQL. On both paths
 * inToday() joins the two sums, so amounts are added up first and converted once.
 */
#include "service/Liabilities.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "common/Money.h"
#include "grid/GridModel.h"
#include "store/Database.h"

namespace Liabilities {

namespace {

// fill() reads these fields by position, so their order must not change without it. The left join
// keeps a payment whose service has no row in Services; its name is then null.
const QString Select = QStringLiteral("SELECT p.id, p.Data, p.Chas, p.Suma, p.Notes, s.Name, p.idVal FROM Payments p "
                                      "LEFT JOIN Services s ON s.id = p.idDost");

const QString ChargedLevKey = QStringLiteral("chargedLev");
const QString PaidLevKey = QStringLiteral("paidLev");
const QString ChargedEuroKey = QStringLiteral("chargedEuro");
const QString PaidEuroKey = QStringLiteral("paidEuro");
const QString LevaRowsKey = QStringLiteral("levaRows");

bool euroToday()
{
    return Currency::today().unit() == Currency::Unit::Euro;
}

// Sums of the two currencies as one figure of today's: the leva sum converted
// once, at the fixed rate.
double inToday(double leva, double euro)
{
    // On a day of euro, 195,58 in leva and 20,00 in euro give 120,00.
    if (euroToday())
        return Money::round2(euro + Currency::euroFromLeva(leva));
    return Money::round2(leva + Money::round2(euro * Currency::levaPerEuro));
}

// The printed balance shows its sum like every other amount of the program,
// "1 234,50"; a total that rounds to nothing shows no minus sign.
QString figure(double amount)
{
    return Format::formatMoney(amount);
}

// `cells` must have room for ColumnCount values and `st` must stand on a row. Cells not set here
// keep what the caller put in them.
void fill(QVariant *cells, const Statement &st)
{
    cells[Id] = st.integer(0);
    cells[Data] = st.date(1);
    cells[Chas] = st.value(2);
    // A charge shows under "Задължение", anything else (a payment, a zero) as a
    // positive figure under "Изплатени".
    if (!st.isNull(3)) {
        const double suma = st.real(3);
        // A Suma of -30 shows as 30 under Paid. Subtracting from 0.0 keeps a zero from becoming a
        // negative zero. A null Suma leaves both cells unset.
        if (suma > 0)
            cells[Charged] = suma;
        else
            cells[Paid] = 0.0 - suma;
    }
    cells[Notes] = st.value(4);
    cells[ServiceName] = st.value(5);
    // A row that keeps no currency counts in that of its date.
    const Currency currency = Currency::fromStoredCode(st.isNull(6) ? QVariant() : QVariant(st.integer(6)), st.date(1));
    const bool euro = currency.unit() == Currency::Unit::Euro;
    cells[CurrencyCode] = euro ? 1 : 0;
    // Needs Charged and Paid decided above. The side without a figure gets 0.0, and the pair of
    // the other currency stays unset: a charge of 70 in euro gives ChargedEuro 70 and PaidEuro 0.
    cells[euro ? ChargedEuro : ChargedLev] = cells[Charged].isValid() ? cells[Charged] : QVariant(0.0);
    cells[euro ? PaidEuro : PaidLev] = cells[Paid].isValid() ? cells[Paid] : QVariant(0.0);
    // One for each leva row, so the group's sum of this column is the number of its leva rows.
    cells[LevaRows] = euro ? 0 : 1;
}

} // namespace

QString allServicesText()
{
    return QStringLiteral(" ---  всички сервизи --- ");
}

// The order must stay that of the Column enum, since fill() writes cells by those positions. The
// two currency statuses, 0 and 1, are the codes it puts in CurrencyCode.
QList<GridColumn> columns()
{
    return { GridColumn::integer(QString::fromLatin1(IdKey), QStringLiteral("№")).hidden(),
        GridColumn::date(QStringLiteral("Data"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("Chas"), QStringLiteral("Час")),
        GridColumn::money(QString::fromLatin1(ChargedKey), QStringLiteral("Задължение")),
        GridColumn::money(QString::fromLatin1(PaidKey), QStringLiteral("Изплатени")),
        GridColumn::status(QString::fromLatin1(CurrencyKey), QStringLiteral("Валута"),
            { { 0, { Currency::lev().code(), {} } }, { 1, { Currency::euro().code(), {} } } }),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("Основание")),
        GridColumn::text(QString::fromLatin1(ServiceKey), QStringLiteral("Сервиз")).hidden(),
        GridColumn::money(ChargedLevKey, QStringLiteral("Задължение в лева")).internalOnly(),
        GridColumn::money(PaidLevKey, QStringLiteral("Изплатени в лева")).internalOnly(),
        GridColumn::money(ChargedEuroKey, QStringLiteral("Задължение в евро")).internalOnly(),
        GridColumn::money(PaidEuroKey, QStringLiteral("Изплатени в евро")).internalOnly(),
        GridColumn::integer(LevaRowsKey, QStringLiteral("Редове в лева")).internalOnly() };
}

QList<Service> services(const Database &db)
{
    QList<Service> list;
    Statement st = db.prepare(QStringLiteral("SELECT id, Name FROM Services ORDER BY id"));
    while (st.step())
        list.append({ st.integer(0), st.text(1) });
    return list;
}

// The conditions and `params` grow together, so each value keeps the place of its question mark. A
// row without a date fails the comparison with `to` and is not listed, though balanceOf() counts
// it.
GridRows rows(const Database &db, std::optional<qlonglong> service, const QDate &from, const QDate &to)
{
    QString sql = Select + QStringLiteral(" WHERE p.Data <= ?");
    QVariantList params { to };
    if (from.isValid()) {
        sql += QStringLiteral(" AND p.Data >= ?");
        params.append(from);
    }
    if (service) {
        sql += QStringLiteral(" AND p.idDost = ?");
        params.append(*service);
    }
    sql += QStringLiteral(" ORDER BY p.id");

    GridRows result(ColumnCount);
    Statement st = db.prepare(sql);
    st.bindAll(params);
    while (st.step())
        fill(result.appendRow(), st);
    return result;
}

// Gives the same cells as rows() because both use fill(), so the result can stand for a row of the
// list.
QVariantList row(const Database &db, qlonglong id)
{
    Statement st = db.prepare(Select + QStringLiteral(" WHERE p.id = ?"));
    st.bind(1, id);
    if (!st.step())
        return {};
    QVariantList cells(ColumnCount);
    fill(cells.data(), st);
    return cells;
}

double balance(const Database &db, std::optional<qlonglong> service)
{
    return balanceOf(db, service).total;
}

// A null idVal makes `idVal = 1` null, and coalesce then decides by the date; the changeover day
// itself counts as euro. total() gives 0.0 rather than null when there are no rows, and skips a
// null Suma.
Balance balanceOf(const Database &db, std::optional<qlonglong> service)
{
    // A row that keeps no currency counts in that of its date, one without a
    // date in today's.
    QString sql = QStringLiteral(
        "SELECT total(CASE WHEN euro THEN 0 ELSE Suma END), total(CASE WHEN euro THEN Suma ELSE 0 END), "
        "total(CASE WHEN euro THEN 0 ELSE 1 END) FROM (SELECT Suma, coalesce(idVal = 1, CASE WHEN Data IS NULL "
        "THEN ? ELSE Data >= ? END) AS euro FROM Payments");
    // These two belong to the question marks in the inner select, so they come before the
    // service's id.
    QVariantList params { euroToday() ? 1 : 0, Currency::changeover() };
    if (service) {
        sql += QStringLiteral(" WHERE idDost = ?");
        params.append(*service);
    }
    // Closes the inner select only after the optional WHERE, so the service is filtered before
    // anything is summed.
    sql += QLatin1Char(')');
    Statement st = db.prepare(sql);
    st.bindAll(params);
    Balance b;
    if (st.step()) {
        b.leva = st.real(0);
        b.euro = st.real(1);
        b.levaRows = int(st.real(2));
    }
    b.total = inToday(b.leva, b.euro);
    return b;
}

QString levaPart(const Balance &balance)
{
    // Tests the number of rows, not their sum: leva charges and payments that cancel out are still
    // named.
    if (balance.levaRows == 0 || !euroToday())
        return QString();
    return QStringLiteral("в т.ч. движения в ") + Currency::lev().unitWords() + QStringLiteral(": ")
        + Currency::lev().amount(balance.leva) + QStringLiteral(" = ")
        + Currency::euro().amount(Currency::euroFromLeva(balance.leva));
}

// `amount` is taken to be in the currency of `today`, whose code is stored beside it; nothing is
// converted. An amount of 50 is stored as -50, lowers the balance by 50 and is listed as 50 under
// Paid.
qlonglong pay(
    Database &db, qlonglong service, double amount, const QString &notes, const QDate &today, const QTime &now)
{
    return db.insert(QStringLiteral("Payments"),
        { { QStringLiteral("Data"), today }, { QStringLiteral("Chas"), now }, { QStringLiteral("idDost"), service },
            { QStringLiteral("Suma"), 0.0 - amount }, { QStringLiteral("idVal"), Currency::ofDate(today).storedCode() },
            { QStringLiteral("Notes"), notes } });
}

QString groupSummary(double charged, double paid)
{
    // The sums of a group with today's currency: "задължение: 70,00 €, изплатени 0,00 €".
    const Currency currency = Currency::today();
    return QStringLiteral("      задължение: ") + currency.amount(charged) + QStringLiteral(", ")
        + QStringLiteral("изплатени ") + currency.amount(paid);
}

// The leva sums are already contained in `charged` and `paid`; they are named again, not added.
QString groupSummary(double charged, double paid, double chargedLev, double paidLev)
{
    const Currency lev = Currency::lev();
    return groupSummary(charged, paid) + QStringLiteral("; в т.ч. в ") + lev.unitWords()
        + QStringLiteral(": задължение ") + lev.amount(chargedLev) + QStringLiteral(", изплатени ")
        + lev.amount(paidLev);
}

// Charges and payments are converted apart, each from its group sum and not row by row, which
// would add up the rounding of every row.
QString groupText(const GridGroup &group)
{
    const double chargedLev = group.sum(ChargedLevKey);
    const double paidLev = group.sum(PaidLevKey);
    const double charged = inToday(chargedLev, group.sum(ChargedEuroKey));
    const double paid = inToday(paidLev, group.sum(PaidEuroKey));
    if (group.sum(LevaRowsKey) > 0 && euroToday())
        return group.valueText + groupSummary(charged, paid, chargedLev, paidLev);
    return group.valueText + groupSummary(charged, paid);
}

// `balance` must already be in today's currency, as balance() returns it, because today's sign is
// put after it. Without a valid `from` the period names only its end.
QStringList printTitle(
    const QString &serviceText, double balance, const QDate &from, const QDate &to, const QString &levaPart)
{
    QString period = QStringLiteral("Финансови операции за периода ");
    if (from.isValid())
        period += QStringLiteral("oт ") + Format::formatDate(from) + QLatin1Char(' ');
    period += QStringLiteral("до ") + Format::formatDate(to);
    // The figure is padded on the left to 8 characters; a longer one is not cut.
    return { serviceText, QString(),
        QStringLiteral("Oбщо задължение:") + figure(balance).rightJustified(8) + Currency::today().afterFigure()
            + QStringLiteral("; ") + levaPart,
        period };
}

} // namespace Liabilities
