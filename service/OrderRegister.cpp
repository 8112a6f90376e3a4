#include "service/OrderRegister.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "grid/QueryRows.h"
#include "service/OrderMoney.h"
#include "store/Database.h"

#include <QLocale>

#include <string>
#include <string_view>

namespace OrderRegister {

namespace {

// The service's name (the third column) is not joined on every order: the few
// services are read once per list and their names put in by id, as the join on
// Services.id would.
const char *ListSelect
    = "SELECT o.idPor, o.status, o.idService, o.PorDate, o.ReadyDate, o.PayDate, o.Art, o.Serial, o.Suma, "
      "o.InnerValue, o.sumServ, o.currency, o.ClientNames, o.ClientPhones FROM serv_orders o ";
constexpr int ServiceColumn = 2;
constexpr int PorDateColumn = 3;
constexpr int ReadyDateColumn = 4;
constexpr int CurrencyColumn = 11;

QHash<qlonglong, QVariant> serviceNames(const Database &db)
{
    QHash<qlonglong, QVariant> names;
    Statement st = db.prepare(QStringLiteral("SELECT id, Name FROM Services"));
    while (st.step()) {
        if (st.raw(0).type == Statement::Type::Integer)
            names.insert(st.integer(0), st.value(1));
    }
    return names;
}

// The rows of the list. With `orderedBy`, that column's text must not
// decrease from row to row (the order of its index, which the query did not
// use): on the first row that breaks it the reading stops, `inOrder` turns
// false and no rows are returned.
GridRows load(
    const Database &db, const QString &where, const QVariantList &params, int orderedBy = -1, bool *inOrder = nullptr)
{
    constexpr int ColumnCount = 14;
    std::string previous;
    const QHash<qlonglong, QVariant> services = serviceNames(db);
    Statement st = db.prepare(QString::fromLatin1(ListSelect) + where);
    st.bindAll(params);
    GridRows rows(ColumnCount);
    while (st.step()) {
        const int row = rows.addRow();
        for (int c = 0; c < ColumnCount; ++c) {
            const Statement::Raw value = st.raw(c);
            if (c == orderedBy) {
                // As the index compares texts: byte by byte, the shorter first.
                const std::string_view text(value.utf8.data(), size_t(value.utf8.size()));
                if (value.type != Statement::Type::Text || (row > 0 && text < std::string_view(previous))) {
                    *inOrder = false;
                    return GridRows(ColumnCount);
                }
                previous.assign(text);
            }
            if (c == ServiceColumn) {
                // Only an integer can equal the key of a Services row.
                if (value.type == Statement::Type::Integer) {
                    const auto name = services.constFind(value.integer);
                    if (name != services.constEnd())
                        rows.set(row, c, *name);
                }
                continue;
            }
            if (c == CurrencyColumn) {
                // An order that keeps no currency counts in that of the step
                // that last set its amounts, as ServiceOrder::load reads it.
                if (value.type == Statement::Type::Integer) {
                    rows.setInteger(row, c, value.integer == 1 ? 1 : 0);
                } else {
                    const GridRows &read = rows;
                    const QDate ready = GridValue::toDate(read.at(row, ReadyDateColumn));
                    const QDate set = ready.isValid() ? ready : GridValue::toDate(read.at(row, PorDateColumn));
                    rows.setInteger(row, c, Currency::ofDate(set).storedCode());
                }
                continue;
            }
            // The three dates arrive as dates, not as text to convert later.
            QueryRows::put(rows, row, c, st, c, value, c >= 3 && c <= 5 ? QueryRows::As::Date : QueryRows::As::Value);
        }
    }
    return rows;
}

// Whether few orders lie outside the period by their intake date: counted
// through the date's index, and only up to an eighth of the span of order
// numbers. Orders are taken in day after day, so such a period is best read in
// one pass over the table (the index would lead to nearly every row anyway,
// one look-up at a time), and the table then gives the rows in the index's
// order too.
bool holdsNearlyEveryOrder(const Database &db, const QDate &from, const QDate &to)
{
    // Two look-ups at the ends of the table (max() and min() together would scan it).
    const qlonglong span = db.scalar(QStringLiteral("SELECT (SELECT max(idPor) FROM serv_orders) - "
                                                    "(SELECT min(idPor) FROM serv_orders) + 1"))
                               .toLongLong();
    const qlonglong limit = span / 8;
    if (limit <= 0)
        return false;
    qlonglong outside = 0;
    const QList<QPair<QString, QVariantList>> parts = { { QStringLiteral("PorDate > ?"), { to } },
        { QStringLiteral("PorDate < ?"), { from } }, { QStringLiteral("PorDate IS NULL"), {} } };
    for (const auto &[where, params] : parts) {
        outside
            += db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM serv_orders WHERE %1 LIMIT ?)").arg(where),
                     params + QVariantList { limit - outside })
                   .toLongLong();
        if (outside >= limit)
            return false;
    }
    return true;
}

const char *searchColumn(SearchField field)
{
    switch (field) {
    case SearchField::Device:
        return "o.Art";
    case SearchField::Serial:
        return "o.Serial";
    case SearchField::ClientName:
        return "o.ClientNames";
    case SearchField::ClientAddress:
        return "o.ClientAdres";
    case SearchField::ClientPhone:
        return "o.ClientPhones";
    default:
        return "o.Defect";
    }
}

const Currency &currencyOfCode(const QVariant &code)
{
    static const Currency lev = Currency::lev();
    static const Currency euro = Currency::euro();
    return code.toInt() == 1 ? euro : lev;
}

} // namespace

QStringList filterTexts()
{
    return { QStringLiteral("Готовите поръчки, неиздадени към клиенти"),
        QStringLiteral("Приети сервизни поръчки за период"), QStringLiteral("Готови сервизни поръчки за период"),
        QStringLiteral("Издадени поръчки към клиенти за период"), QStringLiteral("Неотчетени сервизни поръчки") };
}

bool hasPeriod(Filter filter)
{
    return filter >= Filter::TakenInForPeriod && filter <= Filter::HandedOverForPeriod;
}

std::optional<Filter> listFor(RegisterCommand command)
{
    switch (command) {
    case RegisterCommand::Report:
        return Filter::NotReported;
    case RegisterCommand::HandOver:
        return Filter::ReadyNotHandedOver;
    case RegisterCommand::NewOrder:
    case RegisterCommand::Intake:
    case RegisterCommand::Sale:
        break;
    }
    return std::nullopt;
}

QStringList searchFieldTexts()
{
    return { QStringLiteral("Уред"), QStringLiteral("Сериен номер на уред"), QStringLiteral("Име на клиент"),
        QStringLiteral("Адрес на клиент"), QStringLiteral("Телефон на клиент"), QStringLiteral("Дефект"),
        QStringLiteral("Номер на поръчка") };
}

QStringList searchWayTexts()
{
    return { QStringLiteral("Започва с"), QStringLiteral("Съдържа") };
}

int searchLimit(SearchField field)
{
    return field == SearchField::OrderNumber ? 6 : 15;
}

QList<GridColumn> columns()
{
    QHash<int, GridStatus> statuses;
    for (int s = 0; s <= 5; ++s)
        statuses.insert(s, { OrderStatus::text(s), QStringLiteral(":/status/%1.png").arg(s) });
    return { GridColumn::integer(QStringLiteral("idPor"), QStringLiteral("Поръчка")),
        GridColumn::status(QStringLiteral("status"), QStringLiteral("Статус"), statuses),
        GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")),
        GridColumn::date(QStringLiteral("PorDate"), QStringLiteral("Приемане")),
        GridColumn::date(QStringLiteral("ReadyDate"), QStringLiteral("Готов")),
        GridColumn::date(QStringLiteral("PayDate"), QStringLiteral("Към клиента")),
        GridColumn::text(QStringLiteral("Art"), QStringLiteral("Уред")),
        GridColumn::text(QStringLiteral("Serial"), QStringLiteral("Сериен номер")),
        GridColumn::money(QStringLiteral("Suma"), QStringLiteral("Сума")).summed(),
        GridColumn::money(QStringLiteral("InnerValue"), QStringLiteral("Стойност")).summed(),
        GridColumn::money(QStringLiteral("sumServ"), QStringLiteral("Външен сервиз")).summed(),
        // The amounts of a list may be in two currencies: each row's is named
        // here, and the footer sums each apart.
        GridColumn::status(currencyColumn, QStringLiteral("Валута"),
            { { 0, { Currency::lev().code(), {} } }, { 1, { Currency::euro().code(), {} } } }),
        GridColumn::text(QStringLiteral("ClientNames"), QStringLiteral("Имена на клиент")),
        GridColumn::text(QStringLiteral("ClientPhones"), QStringLiteral("Телефони")) };
}

GridRows byFilter(const Database &db, Filter filter, const QDate &from, const QDate &to)
{
    switch (filter) {
    case Filter::ReadyNotHandedOver:
        return load(db, QStringLiteral("WHERE o.ready = 1 AND o.payed = 0"), {});
    case Filter::TakenInForPeriod: {
        // A table found out of date order is read through the index from then
        // on, until something is written to the database.
        static struct {
            QString path;
            qlonglong changes = -1;
        } outOfOrder;
        const bool knownOutOfOrder = outOfOrder.path == db.path() && outOfOrder.changes == db.totalChanges();
        if (!knownOutOfOrder && holdsNearlyEveryOrder(db, from, to)) {
            bool inOrder = true;
            GridRows rows = load(
                db, QStringLiteral("WHERE +o.PorDate >= ? AND +o.PorDate <= ?"), { from, to }, PorDateColumn, &inOrder);
            if (inOrder)
                return rows;
            outOfOrder.path = db.path();
            outOfOrder.changes = db.totalChanges();
        }
        return load(db, QStringLiteral("WHERE o.PorDate >= ? AND o.PorDate <= ?"), { from, to });
    }
    case Filter::ReadyForPeriod:
        return load(db, QStringLiteral("WHERE o.ReadyDate >= ? AND o.ReadyDate <= ?"), { from, to });
    case Filter::HandedOverForPeriod:
        return load(db, QStringLiteral("WHERE o.PayDate >= ? AND o.PayDate <= ?"), { from, to });
    default:
        // A new order has no ready flag written by older versions: not ready.
        return load(db, QStringLiteral("WHERE coalesce(o.ready, 0) = 0"), {});
    }
}

GridRows search(const Database &db, SearchField field, bool contains, const QString &text)
{
    if (field == SearchField::OrderNumber)
        return load(db, QStringLiteral("WHERE o.idPor = ?"), { text.toLongLong() });
    return load(db,
        QStringLiteral("WHERE %1(%2, ?)")
            .arg(contains ? QStringLiteral("fcontains") : QStringLiteral("fstarts"),
                QString::fromLatin1(searchColumn(field))),
        { text });
}

QString filterTitle(const QString &shop, Filter filter, const QDate &from, const QDate &to)
{
    QString title = shop + QStringLiteral(" - ") + filterTexts().value(int(filter));
    if (hasPeriod(filter))
        title += QStringLiteral(" за периода ") + Format::formatDate(from) + QLatin1Char('-') + Format::formatDate(to);
    return title;
}

QString searchTitle(const QString &shop, SearchField field, bool contains, const QString &text)
{
    return shop + QStringLiteral(" - ") + searchFieldTexts().value(int(field)) + QLatin1Char(' ')
        + QLocale(QLocale::Bulgarian).toLower(searchWayTexts().value(contains ? 1 : 0)) + QStringLiteral(" \"") + text
        + QLatin1Char('"');
}

QDate defaultFrom()
{
    return QDate(2006, 1, 1);
}

QString informationHtml(const ServiceOrder &o)
{
    QStringList lines;
    if (!o.serviceName.isNull())
        lines << QStringLiteral("<b>Сервиз: </b><a href=\"serv\">%1</a>").arg(o.serviceName.toHtmlEscaped());
    lines << QStringLiteral("<b>Дефект според клиента</b>") << o.defect.toHtmlEscaped();
    if (!o.defectMore.isEmpty())
        lines << QStringLiteral("<b>Дефект според сервиза</b>") << o.defectMore.toHtmlEscaped();
    if (!o.trud.isEmpty())
        lines << QStringLiteral("<b>Описание на ремонта</b>") << o.trud.toHtmlEscaped();
    if (!o.porNote.isEmpty())
        lines << QStringLiteral("<b>Забележка</b>") << o.porNote.toHtmlEscaped();
    if (o.ready) {
        // A paid order in the money it was paid in; one still to hand over in
        // the money the hand-over would meet today, beside the leva agreed.
        const QDate day = o.payed && o.payDate.isValid() ? o.payDate : Clock::today();
        const auto money
            = [&o, &day](OrderMoney::Field field) { return OrderMoney::text(OrderMoney::on(o, field, day)); };
        lines << QStringLiteral("<b>Стойност наш сервиз: </b>") + money(OrderMoney::Field::InnerValue)
              << QStringLiteral("<b>Цена външен сервиз: </b>") + money(OrderMoney::Field::SumServ)
              << QStringLiteral("<b>Цена към клиент: </b>") + money(OrderMoney::Field::Suma);
    }
    return lines.join(QStringLiteral("<br>")).trimmed();
}

QString totalsAfter(const QVariant &currency)
{
    return currencyOfCode(currency).afterFigure();
}

QString totalsLabel(const QVariant &currency, const QString &column)
{
    return column == currencyColumn ? currencyOfCode(currency).code() : QString();
}

Commands commandsFor(const std::optional<ServiceOrder> &order)
{
    Commands c;
    if (!order)
        return c;
    c.report = !order->ready;
    c.handOver = order->ready && !order->payed;
    c.transfer = order->ready && order->status && (*order->status == 2 || *order->status == 3);
    c.exportProtocol = !order->payed && order->idService > 0;
    c.reprint = !order->ready && !order->payed;
    return c;
}

} // namespace OrderRegister
