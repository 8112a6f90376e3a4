#pragma once

#include "common/RegisterCommand.h"
#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "service/ServiceOrder.h"

#include <QDate>
#include <QStringList>
#include <optional>

class Database;

// The queries and texts of the service order register, without its window.
namespace OrderRegister {

// In the order of the filter choice, whose index is the value.
enum class Filter { ReadyNotHandedOver = 0, TakenInForPeriod, ReadyForPeriod, HandedOverForPeriod, NotReported };

QStringList filterTexts();
bool hasPeriod(Filter filter);

// The list a main window command works on when the current order gives it
// nothing to do: the orders still to report, the ready ones still to hand
// over. None for the other commands: the list stays as it is.
std::optional<Filter> listFor(RegisterCommand command);

// In the order of the field choice, whose index is the value.
enum class SearchField { Device = 0, Serial, ClientName, ClientAddress, ClientPhone, Defect, OrderNumber };
QStringList searchFieldTexts();
QStringList searchWayTexts(); // "Започва с", "Съдържа"
int searchLimit(SearchField field); // characters the search text may hold

// The list's columns, in display order; the key is idPor.
QList<GridColumn> columns();

// The column of each row's currency (0 leva, 1 euro), by which the footer
// sums its amounts apart: the text after each sum (" €") and the currency's
// code under the column itself.
inline const QString currencyColumn = QStringLiteral("currency");
QString totalsAfter(const QVariant &currency);
QString totalsLabel(const QVariant &currency, const QString &column);

GridRows byFilter(const Database &db, Filter filter, const QDate &from, const QDate &to);
// Every order whose field starts with (or contains) `text`, letter case
// ignored; for the order number, the order of that number.
GridRows search(const Database &db, SearchField field, bool contains, const QString &text);

QString filterTitle(const QString &shop, Filter filter, const QDate &from, const QDate &to);
QString searchTitle(const QString &shop, SearchField field, bool contains, const QString &text);

// The period's ends when the operator leaves them empty.
QDate defaultFrom();

// The main window's information panel for the current order.
QString informationHtml(const ServiceOrder &order);

// Which order commands the current order allows; all off without one.
struct Commands {
    bool report = false;
    bool handOver = false;
    bool transfer = false;
    bool exportProtocol = false;
    bool reprint = false;
};
Commands commandsFor(const std::optional<ServiceOrder> &order);

} // namespace OrderRegister
