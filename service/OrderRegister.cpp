#include "service/OrderRegister.h"

#include "common/Format.h"
#include "store/Database.h"

#include <QLocale>

namespace OrderRegister {

namespace {

const char *ListSelect =
    "SELECT o.idPor, o.status, s.Name, o.PorDate, o.ReadyDate, o.PayDate, o.Art, o.Serial, o.Suma, o.InnerValue, "
    "o.sumServ, o.ClientNames, o.ClientPhones FROM serv_orders o LEFT JOIN Services s ON s.id = o.idService ";

GridRows load(Database &db, const QString &where, const QVariantList &params)
{
    Statement st = db.prepare(QString::fromLatin1(ListSelect) + where);
    st.bindAll(params);
    GridRows rows(13);
    while (st.step()) {
        QVariant *cells = rows.appendRow();
        for (int c = 0; c < 13; ++c) {
            // The three dates arrive as dates, not as text to convert later.
            if (c >= 3 && c <= 5) {
                const QDate d = st.date(c);
                if (d.isValid())
                    cells[c] = d;
            } else {
                cells[c] = st.value(c);
            }
        }
    }
    return rows;
}

const char *searchColumn(int field)
{
    switch (field) {
    case Device:
        return "o.Art";
    case Serial:
        return "o.Serial";
    case ClientName:
        return "o.ClientNames";
    case ClientAddress:
        return "o.ClientAdres";
    case ClientPhone:
        return "o.ClientPhones";
    default:
        return "o.Defect";
    }
}

QString money(double value)
{
    // "%8.2n лв": two decimals with the thousands separator, no padding.
    return Format::formatMoney(value) + QStringLiteral(" лв");
}

} // namespace

QStringList filterTexts()
{
    return {QStringLiteral("Готовите поръчки, неиздадени към клиенти"),
            QStringLiteral("Приети сервизни поръчки за период"),
            QStringLiteral("Готови сервизни поръчки за период"),
            QStringLiteral("Издадени поръчки към клиенти за период"),
            QStringLiteral("Неотчетени сервизни поръчки")};
}

bool hasPeriod(int filter)
{
    return filter >= TakenInForPeriod && filter <= HandedOverForPeriod;
}

QStringList searchFieldTexts()
{
    return {QStringLiteral("Уред"),
            QStringLiteral("Сериен номер на уред"),
            QStringLiteral("Име на клиент"),
            QStringLiteral("Адрес на клиент"),
            QStringLiteral("Телефон на клиент"),
            QStringLiteral("Дефект"),
            QStringLiteral("Номер на поръчка")};
}

QStringList searchWayTexts()
{
    return {QStringLiteral("Започва с"), QStringLiteral("Съдържа")};
}

int searchLimit(int field)
{
    return field == OrderNumber ? 6 : 15;
}

QList<GridColumn> columns()
{
    QHash<int, GridStatus> statuses;
    for (int s = 0; s <= 5; ++s)
        statuses.insert(s, {OrderStatus::text(s), QStringLiteral(":/status/%1.png").arg(s)});
    return {GridColumn::integer(QStringLiteral("idPor"), QStringLiteral("Поръчка")),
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
            GridColumn::text(QStringLiteral("ClientNames"), QStringLiteral("Имена на клиент")),
            GridColumn::text(QStringLiteral("ClientPhones"), QStringLiteral("Телефони"))};
}

GridRows byFilter(Database &db, int filter, const QDate &from, const QDate &to)
{
    switch (filter) {
    case ReadyNotHandedOver:
        return load(db, QStringLiteral("WHERE o.ready = 1 AND o.payed = 0"), {});
    case TakenInForPeriod:
        return load(db, QStringLiteral("WHERE o.PorDate >= ? AND o.PorDate <= ?"), {from, to});
    case ReadyForPeriod:
        return load(db, QStringLiteral("WHERE o.ReadyDate >= ? AND o.ReadyDate <= ?"), {from, to});
    case HandedOverForPeriod:
        return load(db, QStringLiteral("WHERE o.PayDate >= ? AND o.PayDate <= ?"), {from, to});
    default:
        // A new order has no ready flag written by older versions: not ready.
        return load(db, QStringLiteral("WHERE coalesce(o.ready, 0) = 0"), {});
    }
}

GridRows search(Database &db, int field, bool contains, const QString &text)
{
    if (field == OrderNumber)
        return load(db, QStringLiteral("WHERE o.idPor = ?"), {text.toLongLong()});
    return load(db,
                QStringLiteral("WHERE %1(%2, ?)")
                    .arg(contains ? QStringLiteral("fcontains") : QStringLiteral("fstarts"),
                         QString::fromLatin1(searchColumn(field))),
                {text});
}

QString filterTitle(const QString &shop, int filter, const QDate &from, const QDate &to)
{
    QString title = shop + QStringLiteral(" - ") + filterTexts().value(filter);
    if (hasPeriod(filter))
        title += QStringLiteral(" за периода ") + Format::formatDate(from) + QLatin1Char('-') + Format::formatDate(to);
    return title;
}

QString searchTitle(const QString &shop, int field, bool contains, const QString &text)
{
    return shop + QStringLiteral(" - ") + searchFieldTexts().value(field) + QLatin1Char(' ')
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
        lines << QStringLiteral("<b>Стойност наш сервиз: </b>") + money(o.innerValue)
              << QStringLiteral("<b>Цена външен сервиз: </b>") + money(o.sumServ)
              << QStringLiteral("<b>Цена към клиент: </b>") + money(o.suma);
    }
    return lines.join(QStringLiteral("<br>")).trimmed();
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
