#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>

#include <optional>

class Database;
struct GridGroup;

// The shop's running account with the external services, kept in Payments: a
// positive Suma is a charge (the shop owes the service more), a negative one a
// payment to it. A service's balance is the sum of all its rows, whatever their
// dates; a positive balance is what the shop still owes.
namespace Liabilities {

// The list's cells, in the order of columns(). Each row's figures are in its
// own currency (Payments.idVal, else that of its date); the group sums are
// worked out from the figures of each currency apart, kept in columns never
// shown.
enum Column {
    Id,
    Data,
    Chas,
    Charged,
    Paid,
    CurrencyCode,
    Notes,
    ServiceName,
    ChargedLev,
    PaidLev,
    ChargedEuro,
    PaidEuro,
    LevaRows,
    ColumnCount
};

// Column keys, for finding a column or a group sum.
inline constexpr const char *IdKey = "id";
inline constexpr const char *ChargedKey = "charged";
inline constexpr const char *PaidKey = "paid";
inline constexpr const char *ServiceKey = "Name";
inline constexpr const char *CurrencyKey = "currency";

// The last entry of the service choice: no restriction to one service.
QString allServicesText();

// "Дата", "Час", "Задължение", "Изплатени", "Валута", "Основание"; the row's id
// and the service's name (what the list is grouped by) are kept hidden.
QList<GridColumn> columns();

struct Service {
    qlonglong id = -1;
    QString name;
};

// Every service, own service included, in the order of the table.
QList<Service> services(const Database &db);

// The rows up to `to` (inclusive), from `from` on when it is valid, of one
// service or, without `service`, of all of them; in the order they were added.
GridRows rows(const Database &db, std::optional<qlonglong> service, const QDate &from, const QDate &to);
// One row in the form of rows(); empty when there is no such row.
QVariantList row(const Database &db, qlonglong id);

// Over all dates, in today's currency; 0 when there are no rows.
double balance(const Database &db, std::optional<qlonglong> service);

// The balance with its parts: the rows in leva are summed apart and that sum
// converted at the fixed rate once, as a balance carried over the changeover is.
struct Balance {
    double total = 0; // in today's currency
    double leva = 0; // the sum of the rows in leva
    double euro = 0; // the sum of the rows in euro
    int levaRows = 0;
};
Balance balanceOf(const Database &db, std::optional<qlonglong> service);
// What names the leva part of a balance in euro: "в т.ч. движения в лева:
// 195,58 лв. = 100,00 €"; empty without leva rows, or on a day of leva.
QString levaPart(const Balance &balance);

// Books a payment of `amount` to `service`: a row of -amount dated `today` at
// `now`, the reason cut to its field on the way in. Returns the row's id.
qlonglong pay(
    Database &db, qlonglong service, double amount, const QString &notes, const QDate &today, const QTime &now);

// What a group header row adds after the service's name:
// "      задължение: 120,00 €, изплатени 50,00 €".
QString groupSummary(double charged, double paid);
// The same for a group with rows in leva, its sums in euro with the leva
// rows converted, and the leva rows' own sums named after them.
QString groupSummary(double charged, double paid, double chargedLev, double paidLev);
// The whole header: the service's name and its summary.
QString groupText(const GridGroup &group);

// The four lines at the left of the printed page header.
// `levaPart` (levaPart()) follows the balance on its line.
QStringList printTitle(const QString &serviceText, double balance, const QDate &from, const QDate &to,
    const QString &levaPart = QString());

} // namespace Liabilities
