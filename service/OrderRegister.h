#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "service/ServiceOrder.h"

#include <QDate>
#include <QStringList>
#include <optional>

class Database;

// The queries and texts of the service order register, without its window.
namespace OrderRegister {

enum Filter { ReadyNotHandedOver = 0, TakenInForPeriod, ReadyForPeriod, HandedOverForPeriod, NotReported };

QStringList filterTexts();
bool hasPeriod(int filter);

enum SearchField { Device = 0, Serial, ClientName, ClientAddress, ClientPhone, Defect, OrderNumber };
QStringList searchFieldTexts();
QStringList searchWayTexts(); // "Започва с", "Съдържа"
int searchLimit(int field);   // characters the search text may hold

// The list's columns, in display order; the key is idPor.
QList<GridColumn> columns();

GridRows byFilter(const Database &db, int filter, const QDate &from, const QDate &to);
// Every order whose field starts with (or contains) `text`, letter case
// ignored; for the order number, the order of that number.
GridRows search(const Database &db, int field, bool contains, const QString &text);

QString filterTitle(const QString &shop, int filter, const QDate &from, const QDate &to);
QString searchTitle(const QString &shop, int field, bool contains, const QString &text);

// The period's ends when the operator leaves them empty.
QDate defaultFrom();

// The main window's information panel for the current order.
QString informationHtml(const ServiceOrder &order);

// Which order commands the current order allows; all off without one.
struct Commands
{
    bool report = false;
    bool handOver = false;
    bool transfer = false;
    bool exportProtocol = false;
    bool reprint = false;
};
Commands commandsFor(const std::optional<ServiceOrder> &order);

} // namespace OrderRegister
