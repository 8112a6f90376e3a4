#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "secondhand/Consignment.h"

#include <QDate>
#include <QStringList>
#include <optional>

class Database;

// The queries and texts of the second-hand register, without its window.
namespace ConsignmentRegister {

// In the order of the filter choice, whose index is the value.
enum class Filter { InShop = 0, TakenInForPeriod, SoldForPeriod, SoldNotPaidOut, PaidOutForPeriod, NotPaidOut };

QStringList filterTexts();
bool hasPeriod(Filter filter);

// In the order of the field choice, whose index is the value.
enum class SearchField { Device = 0, Serial, SellerName, SellerEgn, BuyerName, BuyerInfo, ContractNumber };
QStringList searchFieldTexts();
QStringList searchWayTexts(); // "Започва с", "Съдържа"

// The list's columns, in display order; the last one, `id`, is the key and is never shown.
// Each row's prices are in the currency of its "Валута".
QList<GridColumn> columns();
inline const QString keyColumn = QStringLiteral("id");
inline const QString sortColumn = QStringLiteral("DogNo");
inline const QString currencyColumn = QStringLiteral("currency");

// The footer sums each currency apart, leva first: the sign after the sums of
// a line, and the currency's code under "Валута".
QString totalsAfter(const QVariant &currency);
QString totalsLabel(const QVariant &currency, const QString &column);

// A flag left empty by an older program counts as not set.
GridRows byFilter(const Database &db, Filter filter, const QDate &from, const QDate &to);
// For the contract number, the records of that number. For the other fields,
// the records whose field matches the text followed by "*" (`contains` false)
// or enclosed in "*": "*" stands for any run of characters and "?" for one, as
// the operator knows them; letter case is ignored, Cyrillic as well.
GridRows search(const Database &db, SearchField field, bool contains, const QString &text);
// The one record of that id as a row of the list (no row when it is gone).
GridRows byId(const Database &db, qlonglong id);

// The description line: the list's title on screen, on paper and in the export.
QString filterTitle(const QString &shop, Filter filter, const QDate &from, const QDate &to);
QString searchTitle(const QString &shop, SearchField field, bool contains, const QString &text);

// The period's start when the operator leaves it empty.
QDate defaultFrom();

// The main window's information panel for the current record; every value escaped.
QString informationHtml(const Consignment &record);
// What the panel's links "salor" and "client" open for the record.
QString linkDetails(const Consignment &record, const QString &link);

// Which commands the current record allows; all off without one. From the one
// state table of ConsignmentState.
struct Commands {
    bool sell = false;
    bool changePrices = false;
    bool annulSale = false;
    bool payOut = false;
    bool returnToOwner = false;
    bool reprintConsignment = false;
    bool reprintSale = false;
};
Commands commandsFor(const std::optional<Consignment> &record);

} // namespace ConsignmentRegister
