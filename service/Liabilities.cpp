/*
 * Reads and books the shop's account with the external services and words it for the screen and
 * the printed page. rows() and row() share one SELECT and one fill(), so a single row fetched
 * again has the same cells as in the full list. fill() splits the signed Suma into a charged and a
 * paid cell, pay() writes the negative sums that end up as paid, and balance() adds the signed
 * sums directly in the database. Group headers sum the two split cells by their column keys.
 */
#include "service/Liabilities.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "common/Money.h"
#include "grid/GridModel.h"
#include "store/Database.h"

namespace Liabilities {

namespace {

// fill() reads these six columns by position, so their order must match it. The LEFT JOIN keeps a
// payment whose idDost matches no service; its name is then null.
const QString Select = QStringLiteral(
    "SELECT p.id, p.Data, p.Chas, p.Suma, p.Notes, s.Name FROM Payments p LEFT JOIN Services s ON s.id = p.idDost");

// The printed balance shows its sum like every other amount of the program,
// "1 234,50"; a total that rounds to nothing shows no minus sign.
QString figure(double amount)
{
    return Format::formatMoney(amount);
}

// `cells` must have room for ColumnCount values. Of Charged and Paid at most one is written, and
// neither when Suma is null, so the other stays an invalid QVariant.
void fill(QVariant *cells, const Statement &st)
{
    cells[Id] = st.integer(0);
    cells[Data] = st.date(1);
    cells[Chas] = st.value(2);
    // A charge shows under "Задължение", anything else (a payment, a zero) as a
    // positive figure under "Изплатени".
    if (!st.isNull(3)) {
        // Subtracting from 0.0 keeps a zero from turning into minus zero: a Suma of -50 gives 50
        // under Paid, a Suma of 0 gives plain 0.
        const double suma = st.real(3);
        if (suma > 0)
            cells[Charged] = suma;
        else
            cells[Paid] = 0.0 - suma;
    }
    cells[Notes] = st.value(4);
    cells[ServiceName] = st.value(5);
}

} // namespace

QString allServicesText()
{
    return QStringLiteral(" ---  всички сервизи --- ");
}

// The entries must stand in the order of the Column enum, since fill() places its values by that
// index.
QList<GridColumn> columns()
{
    return { GridColumn::integer(QString::fromLatin1(IdKey), QStringLiteral("№")).hidden(),
        GridColumn::date(QStringLiteral("Data"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("Chas"), QStringLiteral("Час")),
        GridColumn::money(QString::fromLatin1(ChargedKey), QStringLiteral("Задължение")),
        GridColumn::money(QString::fromLatin1(PaidKey), QStringLiteral("Изплатени")),
        GridColumn::text(QStringLiteral("Notes"), QStringLiteral("Основание")),
        GridColumn::text(QString::fromLatin1(ServiceKey), QStringLiteral("Сервиз")).hidden() };
}

QList<Service> services(const Database &db)
{
    QList<Service> list;
    Statement st = db.prepare(QStringLiteral("SELECT id, Name FROM Services ORDER BY id"));
    while (st.step())
        list.append({ st.integer(0), st.text(1) });
    return list;
}

// Each condition adds its "?" and its parameter together, which keeps the two in step. With a
// valid `from` and service 7 the parameters are `to`, `from`, 7. A row without a date meets no
// date condition and is left out.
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

QVariantList row(const Database &db, qlonglong id)
{
    Statement st = db.prepare(Select + QStringLiteral(" WHERE p.id = ?"));
    st.bind(1, id);
    if (!st.step())
        return {};
    // Sized beforehand, because fill() writes by index and does not append.
    QVariantList cells(ColumnCount);
    fill(cells.data(), st);
    return cells;
}

double balance(const Database &db, std::optional<qlonglong> service)
{
    // A charge of 120 and a payment stored as -50 give 70. SQL's sum() is NULL when there are no
    // rows to add, which ends as 0.0.
    const QVariant sum = service
        ? db.scalar(QStringLiteral("SELECT sum(Suma) AS sbor FROM Payments WHERE idDost = ?"), { *service })
        : db.scalar(QStringLiteral("SELECT sum(Suma) AS sbor FROM Payments"));
    return sum.isValid() ? sum.toDouble() : 0.0;
}

// The amount is passed as a positive figure and stored negated: 50 becomes a Suma of -50, which
// lowers the balance by 50 and which fill() shows as 50 under Paid.
qlonglong pay(
    Database &db, qlonglong service, double amount, const QString &notes, const QDate &today, const QTime &now)
{
    return db.insert(QStringLiteral("Payments"),
        { { QStringLiteral("Data"), today }, { QStringLiteral("Chas"), now }, { QStringLiteral("idDost"), service },
            { QStringLiteral("Suma"), 0.0 - amount }, { QStringLiteral("Notes"), notes } });
}

QString groupSummary(double charged, double paid)
{
    // The sums of a group with today's currency: "задължение: 70,00 €, изплатени 0,00 €".
    const Currency currency = Currency::today();
    return QStringLiteral("      задължение: ") + currency.amount(charged) + QStringLiteral(", ")
        + QStringLiteral("изплатени ") + currency.amount(paid);
}

// The blanks that open the summary separate it from the service's name.
QString groupText(const GridGroup &group)
{
    return group.valueText
        + groupSummary(group.sum(QString::fromLatin1(ChargedKey)), group.sum(QString::fromLatin1(PaidKey)));
}

// The balance is padded on the left to 8 characters: "70,00" gets three blanks, "1 234,50" fills
// the width, and a longer figure is kept whole. An invalid `from` leaves the start of the period
// out of the text.
QStringList printTitle(const QString &serviceText, double balance, const QDate &from, const QDate &to)
{
    QString period = QStringLiteral("Финансови операции за периода ");
    if (from.isValid())
        period += QStringLiteral("oт ") + Format::formatDate(from) + QLatin1Char(' ');
    period += QStringLiteral("до ") + Format::formatDate(to);
    return { serviceText, QString(),
        QStringLiteral("Oбщо задължение:") + figure(balance).rightJustified(8) + Currency::today().afterFigure()
            + QStringLiteral("; "),
        period };
}

} // namespace Liabilities
