/*
 * Gives the amounts of an order or consignment in the currency a caller asks for, and turns stored
 * leva records into euro ones. A Table describes each kind, so the same SQL serves both, and every
 * look-up goes through read. amountOn and amountIn only compute; convertForStep is the one that
 * writes.
 */
#include "store/RecordCurrency.h"

#include "store/Database.h"

namespace RecordCurrency {

const Table &orders()
{
    // amounts and kept pair up by position: SumaLev holds the leva of Suma. A field added to one
    // list needs its partner at the same place in the other.
    static const Table t { QStringLiteral("serv_orders"), QStringLiteral("idPor"),
        { QStringLiteral("Suma"), QStringLiteral("sumServ"), QStringLiteral("InnerValue") },
        { QStringLiteral("SumaLev"), QStringLiteral("sumServLev"), QStringLiteral("InnerValueLev") },
        QStringLiteral("coalesce(ReadyDate, PorDate)") };
    return t;
}

const Table &consignments()
{
    static const Table t { QStringLiteral("SndHand"), QStringLiteral("id"),
        { QStringLiteral("DlvPrice"), QStringLiteral("SalePrice") },
        { QStringLiteral("DlvPriceLev"), QStringLiteral("SalePriceLev") },
        QStringLiteral("CASE WHEN saled AND DateSale IS NOT NULL THEN DateSale ELSE DateGet END") };
    return t;
}

namespace {

struct Row {
    Currency currency = Currency::today();
    QVariantList amounts;
    QVariantList kept;
};

std::optional<Row> read(const Database &db, const Table &t, qlonglong key)
{
    // The order fixes the column numbers used below: currency 0, date 1, then the n amounts, then
    // their n kept figures. With two amounts, as for consignments, the kept ones start at column
    // 4.
    QStringList fields { QStringLiteral("currency"), t.dateField };
    fields << t.amounts << t.kept;
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(fields.join(QStringLiteral(", ")), Database::quoted(t.name), t.key));
    st.bind(1, key);
    if (!st.step())
        return std::nullopt;
    Row row;
    row.currency = Currency::fromStoredCode(st.isNull(0) ? QVariant() : QVariant(st.integer(0)), st.date(1));
    const int n = int(t.amounts.size());
    for (int i = 0; i < n; ++i) {
        row.amounts << (st.isNull(2 + i) ? QVariant() : QVariant(st.real(2 + i)));
        row.kept << (st.isNull(2 + n + i) ? QVariant() : QVariant(st.real(2 + n + i)));
    }
    return row;
}

} // namespace

std::optional<Currency> of(const Database &db, const Table &table, qlonglong key)
{
    const std::optional<Row> row = read(db, table, key);
    if (!row)
        return std::nullopt;
    return row->currency;
}

Amount amountOn(const Database &db, const Table &table, qlonglong key, const QString &field, const QDate &day)
{
    return amountIn(db, table, key, field, Currency::ofDate(day));
}

Amount amountIn(const Database &db, const Table &table, qlonglong key, const QString &field, const Currency &target)
{
    Amount a;
    // An unknown field gives -1 and skips the read; like a missing record or a NULL amount, it
    // leaves isNull true.
    const int i = int(table.amounts.indexOf(field));
    const std::optional<Row> row = i < 0 ? std::nullopt : read(db, table, key);
    if (!row || row->amounts.at(i).isNull())
        return a;
    a.isNull = false;
    const QVariant kept = row->kept.at(i);
    const Currency::Held held = Currency::held(row->amounts.at(i).toDouble(), row->currency,
        kept.isNull() ? std::nullopt : std::optional<double>(kept.toDouble()), target);
    a.value = held.value;
    a.leva = held.agreedLeva;
    return a;
}

bool convertForStep(Database &db, const Table &table, qlonglong key, const QDate &day)
{
    if (Currency::ofDate(day).unit() != Currency::Unit::Euro)
        return false;
    const std::optional<Row> row = read(db, table, key);
    // Stopping at a euro record keeps a second step from converting its amounts again and
    // overwriting the kept leva with euro figures.
    if (!row || row->currency.unit() == Currency::Unit::Euro) {
        // A record without a currency, dated in euro, says so from now on.
        if (row)
            db.update(table.name, { { QStringLiteral("currency"), 1 } },
                QStringLiteral("%1 = ? AND currency IS NULL").arg(table.key), { key });
        return false;
    }
    Database::Values values { { QStringLiteral("currency"), 1 } };
    // The old amount moves to its kept field as the euro value replaces it: Suma 100 becomes
    // 51.13, with SumaLev 100. A NULL amount stays NULL in both. One update carries these and the
    // currency mark, so they change together.
    for (int i = 0; i < table.amounts.size(); ++i) {
        const QVariant leva = row->amounts.at(i);
        values.append({ table.kept.at(i), leva });
        values.append(
            { table.amounts.at(i), leva.isNull() ? QVariant() : QVariant(Currency::euroFromLeva(leva.toDouble())) });
    }
    db.update(table.name, values, QStringLiteral("%1 = ?").arg(table.key), { key });
    return true;
}

} // namespace RecordCurrency
