/*
 * Reads and writes the serv_orders table through the life of an order. An order is stored open and
 * unpaid; a repair report marks it ready with an outcome and amounts; after that it is either
 * handed over as paid or sent to another service, which opens it again. A report on an external
 * repair also writes to the Payments table, in the same transaction. The writes do not look at the
 * stage an order is in, so keeping to this sequence is up to the caller.
 */
#include "service/ServiceOrder.h"

#include "common/Format.h"
#include "service/IntakeRules.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace {

// A null column, or a text that is no ISO date, gives an invalid QDate, which is how an unset date
// is told.
QDate dateOf(const Statement &st, int column)
{
    return st.isNull(column) ? QDate() : QDate::fromString(st.text(column), Qt::ISODate);
}

} // namespace

std::optional<ServiceOrder> ServiceOrder::load(const Database &db, qlonglong idPor)
{
    // The LEFT JOIN keeps an order whose idService has no Services row. The columns are read below
    // by position, counted from 0, so a change to this list must shift the indexes too; the bound
    // parameter counts from 1.
    Statement st = db.prepare(QStringLiteral(
        "SELECT o.idPor, o.ClientNames, o.ClientAdres, o.ClientPhones, o.Suma, o.Art, o.Marka, o.Model, o.Serial, "
        "o.Aks, o.Defect, o.DefectMore, o.Trud, o.por_note, o.PorDate, o.ReadyDate, o.PayDate, o.ready, o.payed, "
        "o.status, o.idService, o.sumServ, o.InnerValue, s.Name "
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
    // Null stays no status at all, distinct from 0, which has a text of its own: "В сервиза".
    if (!st.isNull(19))
        o.status = int(st.integer(19));
    o.idService = st.integer(20);
    o.sumServ = st.real(21);
    o.innerValue = st.real(22);
    o.serviceName = st.text(23);
    return o;
}

namespace OrderStatus {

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

// 0 is left out: it is the state of an order still in the service, not an outcome to report.
QList<int> reportChoices()
{
    return { 1, 2, 3, 4, 5 };
}

} // namespace OrderStatus

namespace ServiceOrders {

// On an empty table max gives null, which converts to 0, so the first number is 1; with 41 as the
// largest the next is 42. Gaps lower down are not filled.
qlonglong nextNumber(const Database &db)
{
    return db.scalar(QStringLiteral("select max(idpor) as nomer from serv_orders")).toLongLong() + 1;
}

qlonglong store(Database &db, const NewOrder &order, const QDate &today)
{
    Transaction tx(db);
    // Read inside the transaction that also inserts the row, so that finding the number and using
    // it belong together.
    const qlonglong number = nextNumber(db);
    db.insert(QStringLiteral("serv_orders"),
        { { QStringLiteral("idPor"), number }, { QStringLiteral("PorDate"), today },
            { QStringLiteral("Art"), IntakeRules::deviceText(order.marka, order.model) },
            { QStringLiteral("Serial"), order.serial }, { QStringLiteral("Aks"), order.aks },
            { QStringLiteral("Defect"), order.defect }, { QStringLiteral("por_note"), order.porNote },
            { QStringLiteral("Suma"), order.suma }, { QStringLiteral("ClientNames"), order.clientNames },
            { QStringLiteral("ClientAdres"), order.clientAdres },
            { QStringLiteral("ClientPhones"), order.clientPhones }, { QStringLiteral("idService"), order.idService },
            { QStringLiteral("Marka"), order.marka }, { QStringLiteral("Model"), order.model },
            { QStringLiteral("ready"), false }, { QStringLiteral("payed"), false } });
    tx.commit();
    return number;
}

QString paymentNote(const ServiceOrder &order)
{
    return QStringLiteral("Сервизна поръчка No") + QString::number(order.idPor) + QLatin1Char('/')
        + Format::formatDate(order.porDate);
}

void report(Database &db, const ServiceOrder &order, const RepairReport &r, const QDate &today, const QTime &now)
{
    Transaction tx(db);
    db.update(QStringLiteral("serv_orders"),
        { { QStringLiteral("DefectMore"), r.defectMore.trimmed() }, { QStringLiteral("Trud"), r.trud.trimmed() },
            { QStringLiteral("por_note"), r.porNote.trimmed() }, { QStringLiteral("ready"), true },
            { QStringLiteral("ReadyDate"), today }, { QStringLiteral("status"), r.status },
            { QStringLiteral("Suma"), r.suma }, { QStringLiteral("sumServ"), order.idService != 0 ? r.sumServ : 0.0 },
            { QStringLiteral("InnerValue"), r.innerValue } },
        QStringLiteral("idPor = ?"), { order.idPor });
    // A charge is booked as a positive amount for the service; paying at once adds the same amount
    // negative, so 50 and -50 come to 0 while both entries remain. The shop's own service, id 0,
    // gets no entry.
    if (order.idService != 0 && r.sumServ > 0) {
        const QString note = paymentNote(order);
        auto book = [&](double amount) {
            db.insert(QStringLiteral("Payments"),
                { { QStringLiteral("Data"), today }, { QStringLiteral("Chas"), now },
                    { QStringLiteral("idDost"), order.idService }, { QStringLiteral("Suma"), amount },
                    { QStringLiteral("Notes"), note } });
        };
        book(r.sumServ);
        if (r.payNow)
            book(-r.sumServ);
    }
    tx.commit();
}

void handOver(Database &db, qlonglong idPor, double amount, const QDate &today)
{
    // The amount taken replaces the order's price, so Suma then holds what the client paid.
    db.update(QStringLiteral("serv_orders"),
        { { QStringLiteral("Suma"), amount }, { QStringLiteral("payed"), true }, { QStringLiteral("PayDate"), today } },
        QStringLiteral("idPor = ?"), { idPor });
}

void transfer(Database &db, qlonglong idPor, qlonglong idService)
{
    db.update(QStringLiteral("serv_orders"),
        { { QStringLiteral("idService"), idService }, { QStringLiteral("ready"), false },
            { QStringLiteral("status"), 0 } },
        QStringLiteral("idPor = ?"), { idPor });
}

} // namespace ServiceOrders
