/*
 * Reads service orders from serv_orders and writes each step of their life back: intake, report,
 * hand-over and transfer. Every step runs in one Transaction that commits as its last act. The
 * steps on an existing order first let RecordCurrency convert the record, and typed amounts go
 * through OrderMoney::typedFor to become the money of `today`. The caller passes that day in, so
 * the dates, amounts and currency codes of one step agree.
 */
#include "service/ServiceOrder.h"

#include "common/Format.h"
#include "service/IntakeRules.h"
#include "service/OrderMoney.h"
#include "store/Database.h"
#include "store/RecordCurrency.h"
#include "store/Transaction.h"

namespace {

// A NULL column, or text that is not an ISO date, gives an invalid QDate; amountsCurrency relies
// on this to tell whether there is a ready date.
QDate dateOf(const Statement &st, int column)
{
    return st.isNull(column) ? QDate() : QDate::fromString(st.text(column), Qt::ISODate);
}

// Keeps NULL apart from 0: no leva figure is not the same as a leva figure of nothing.
std::optional<double> optionalReal(const Statement &st, int column)
{
    return st.isNull(column) ? std::nullopt : std::optional<double>(st.real(column));
}

// The code a Payments row or a new order keeps for the money of `day`.
int codeOf(const QDate &day)
{
    return Currency::ofDate(day).storedCode();
}

// The way back from optionalReal: a missing figure is written as a null value, not as 0.
QVariant orNull(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

std::optional<ServiceOrder> ServiceOrder::load(const Database &db, qlonglong idPor)
{
    // The columns are read below by position, 0 to 27, so a new one belongs at the end of the
    // list. The LEFT JOIN keeps an order whose idService has no row in Services; an inner join
    // would make it impossible to load.
    Statement st = db.prepare(QStringLiteral(
        "SELECT o.idPor, o.ClientNames, o.ClientAdres, o.ClientPhones, o.Suma, o.Art, o.Marka, o.Model, o.Serial, "
        "o.Aks, o.Defect, o.DefectMore, o.Trud, o.por_note, o.PorDate, o.ReadyDate, o.PayDate, o.ready, o.payed, "
        "o.status, o.idService, o.sumServ, o.InnerValue, s.Name, o.currency, o.SumaLev, o.sumServLev, "
        "o.InnerValueLev "
        "FROM serv_orders o LEFT JOIN Services s ON s.id = o.idService WHERE o.idPor = ?"));
    st.bind(1, idPor);
    if (!st.step())
        return std::nullopt;
    ServiceOrder o;
    o.idPor = st.integer(0);
    o.clientNames = st.text(1);
    o.clientAdres = st.text(2);
    o.clientPhones = st.text(3);
    o.suma = st.real(4);
    o.art = st.text(5);
    o.marka = st.text(6);
    o.model = st.text(7);
    o.serial = st.text(8);
    o.aks = st.text(9);
    o.defect = st.text(10);
    o.defectMore = st.text(11);
    o.trud = st.text(12);
    o.porNote = st.text(13);
    o.porDate = dateOf(st, 14);
    o.readyDate = dateOf(st, 15);
    o.payDate = dateOf(st, 16);
    o.ready = st.integer(17) != 0;
    o.payed = st.integer(18) != 0;
    // Left empty on NULL, because 0 is a real status, "В сервиза".
    if (!st.isNull(19))
        o.status = int(st.integer(19));
    o.idService = st.integer(20);
    o.sumServ = st.real(21);
    o.innerValue = st.real(22);
    o.serviceName = st.text(23);
    // Needs porDate, which is why the dates are read first.
    if (!st.isNull(24))
        o.currency = Currency::fromStoredCode(st.integer(24), o.porDate);
    o.sumaLev = optionalReal(st, 25);
    o.sumServLev = optionalReal(st, 26);
    o.innerValueLev = optionalReal(st, 27);
    return o;
}

// The stored currency wins. Without one the ready date decides, and before a report the intake
// date: an order taken on a leva day and reported on a euro day counts as euro.
Currency ServiceOrder::amountsCurrency() const
{
    return currency.value_or(Currency::ofDate(readyDate.isValid() ? readyDate : porDate));
}

namespace OrderStatus {

// The numbers are the values kept in the status column, so a changed number would give stored
// orders another outcome. An unknown one gives an empty text.
QString text(int status)
{
    switch (status) {
    case 0:
        return QStringLiteral("В сервиза");
    case 1:
        return QStringLiteral("Поправена");
    case 2:
        return QStringLiteral("Отказан ремонт");
    case 3:
        return QStringLiteral("Непоправима");
    case 4:
        return QStringLiteral("Отказана гаранция");
    case 5:
        return QStringLiteral("Замяна с нов");
    default:
        return QString();
    }
}

QList<int> reportChoices()
{
    // 0 is left out: it is the state transfer puts an order back into, not an outcome of a repair.
    return { 1, 2, 3, 4, 5 };
}

} // namespace OrderStatus

namespace ServiceOrders {

qlonglong nextNumber(const Database &db)
{
    // On an empty table max is NULL, which converts to 0 and so gives 1. Gaps lower down are not
    // filled: after 7 and 41 comes 42.
    return db.scalar(QStringLiteral("select max(idpor) as nomer from serv_orders")).toLongLong() + 1;
}

qlonglong store(Database &db, const NewOrder &order, const QDate &today)
{
    // Opened before the number is read, so that reading it and using it belong to the same
    // transaction.
    Transaction tx(db);
    const qlonglong number = nextNumber(db);
    // The window may have been filled in on a leva day and saved on a euro one. Then 100 typed in
    // leva becomes about 51.13 in `value`, with 100 kept in `leva`.
    const OrderMoney::Stored suma
        = OrderMoney::typedFor(order.suma, order.typedIn.value_or(Currency::ofDate(today)), today);
    db.insert(QStringLiteral("serv_orders"),
        { { QStringLiteral("idPor"), number }, { QStringLiteral("PorDate"), today },
            { QStringLiteral("Art"), IntakeRules::deviceText(order.marka, order.model) },
            { QStringLiteral("Serial"), order.serial }, { QStringLiteral("Aks"), order.aks },
            { QStringLiteral("Defect"), order.defect }, { QStringLiteral("por_note"), order.porNote },
            { QStringLiteral("Suma"), suma.value }, { QStringLiteral("SumaLev"), orNull(suma.leva) },
            { QStringLiteral("currency"), codeOf(today) }, { QStringLiteral("ClientNames"), order.clientNames },
            { QStringLiteral("ClientAdres"), order.clientAdres },
            { QStringLiteral("ClientPhones"), order.clientPhones }, { QStringLiteral("idService"), order.idService },
            { QStringLiteral("Marka"), order.marka }, { QStringLiteral("Model"), order.model },
            { QStringLiteral("ready"), false }, { QStringLiteral("payed"), false } });
    tx.commit();
    return number;
}

QString paymentNote(const ServiceOrder &order)
{
    // The Payments rows written by report have no column for the order number, so this text is
    // what ties them to their order.
    return QStringLiteral("Сервизна поръчка No") + QString::number(order.idPor) + QLatin1Char('/')
        + Format::formatDate(order.porDate);
}

void report(Database &db, const ServiceOrder &order, const RepairReport &r, const QDate &today, const QTime &now)
{
    Transaction tx(db);
    // Must come before the update, so that it converts the amounts the record already held and not
    // the new ones.
    RecordCurrency::convertForStep(db, RecordCurrency::orders(), order.idPor, today);
    const Currency typedIn = r.typedIn.value_or(Currency::ofDate(today));
    const OrderMoney::Stored suma = OrderMoney::typedFor(r.suma, typedIn, today);
    // An order at the shop's own service (id 0) stores a charge of 0, whatever was typed.
    const OrderMoney::Stored sumServ = OrderMoney::typedFor(order.idService != 0 ? r.sumServ : 0.0, typedIn, today);
    const OrderMoney::Stored innerValue = OrderMoney::typedFor(r.innerValue, typedIn, today);
    Database::Values values { { QStringLiteral("DefectMore"), r.defectMore.trimmed() },
        { QStringLiteral("Trud"), r.trud.trimmed() }, { QStringLiteral("por_note"), r.porNote.trimmed() },
        { QStringLiteral("ready"), true }, { QStringLiteral("ReadyDate"), today },
        { QStringLiteral("status"), r.status }, { QStringLiteral("Suma"), suma.value },
        { QStringLiteral("sumServ"), sumServ.value }, { QStringLiteral("InnerValue"), innerValue.value } };
    // Figures typed in leva are the ones agreed, whatever the record kept.
    if (OrderMoney::convertedOn(typedIn, today)) {
        // The figures can be dereferenced because typedFor fills `leva` when the typed money was
        // converted. Otherwise these columns stay out of the update and keep what they hold.
        values.append({ QStringLiteral("SumaLev"), *suma.leva });
        values.append({ QStringLiteral("sumServLev"), *sumServ.leva });
        values.append({ QStringLiteral("InnerValueLev"), *innerValue.leva });
    }
    db.update(QStringLiteral("serv_orders"), values, QStringLiteral("idPor = ?"), { order.idPor });
    if (order.idService != 0 && sumServ.value > 0) {
        const QString note = paymentNote(order);
        auto book = [&](double amount) {
            db.insert(QStringLiteral("Payments"),
                { { QStringLiteral("Data"), today }, { QStringLiteral("Chas"), now },
                    { QStringLiteral("idDost"), order.idService }, { QStringLiteral("Suma"), amount },
                    { QStringLiteral("idVal"), codeOf(today) }, { QStringLiteral("Notes"), note } });
        };
        // A charge of 40 books +40 for the service. Paid at once, a second row of -40 follows, so
        // the two cancel out while both stay visible in the account.
        book(sumServ.value);
        if (r.payNow)
            book(-sumServ.value);
    }
    // Only now do the ready order and its Payments rows take effect, together.
    tx.commit();
}

void handOver(Database &db, qlonglong idPor, double amount, const QDate &today, std::optional<Currency> typedIn)
{
    Transaction tx(db);
    RecordCurrency::convertForStep(db, RecordCurrency::orders(), idPor, today);
    const Currency typed = typedIn.value_or(Currency::ofDate(today));
    const OrderMoney::Stored paid = OrderMoney::typedFor(amount, typed, today);
    Database::Values values { { QStringLiteral("Suma"), paid.value }, { QStringLiteral("payed"), true },
        { QStringLiteral("PayDate"), today } };
    // An amount typed in the money of `today` brings no leva figure, so SumaLev keeps what an
    // earlier step or the conversion above put there.
    if (paid.leva)
        values.append({ QStringLiteral("SumaLev"), *paid.leva });
    db.update(QStringLiteral("serv_orders"), values, QStringLiteral("idPor = ?"), { idPor });
    tx.commit();
}

void transfer(Database &db, qlonglong idPor, qlonglong idService, const QDate &today)
{
    Transaction tx(db);
    // No amount is typed here, but the ones the order keeps must still move to the money of
    // `today`.
    RecordCurrency::convertForStep(db, RecordCurrency::orders(), idPor, today);
    // Status is written as 0, not cleared, so load returns a value for an order sent on.
    db.update(QStringLiteral("serv_orders"),
        { { QStringLiteral("idService"), idService }, { QStringLiteral("ready"), false },
            { QStringLiteral("status"), 0 } },
        QStringLiteral("idPor = ?"), { idPor });
    tx.commit();
}

} // namespace ServiceOrders
