#pragma once

#include "common/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The currency of a stored service order or consignment, and its conversion.
//
// Every record keeps the currency its amounts are in (`currency`: 0 leva, 1
// euro). A record agreed in leva that meets a step on or after the changeover
// (a report, a hand-over, a sale, a payout, a price change, a return, an
// invoice) is converted first, in the step's own transaction: each amount at
// the fixed rate, half up to the cent, the leva amounts kept beside them
// (SumaLev, DlvPriceLev, ...) and the record marked euro. A leva paper can so
// be reprinted as it was signed, and a euro paper can name the leva figure
// agreed.
namespace RecordCurrency {

struct Table {
    QString name; // serv_orders, SndHand
    QString key; // idPor, id
    QStringList amounts; // the amounts, in the record's currency
    QStringList kept; // for each amount, its leva figure once converted
    QString dateField; // the date that set the amounts of a record without a currency
};

const Table &orders();
const Table &consignments();

// The record's currency; nothing when there is no such record.
std::optional<Currency> of(const Database &db, const Table &table, qlonglong key);

// What a step on `day` meets: the record's amounts in the currency of that
// day, each with the leva figure it was agreed at when the record is in leva
// and the day in euro (or when it was converted before).
struct Amount {
    double value = 0; // in the currency of the day
    std::optional<double> leva; // the agreed leva figure, when the value is a conversion of it
    bool isNull = true;
};
Amount amountOn(const Database &db, const Table &table, qlonglong key, const QString &field, const QDate &day);
// The same in a given currency (a document's): a euro record on a leva paper
// gives the leva figure it was agreed at, else its value at the fixed rate.
Amount amountIn(const Database &db, const Table &table, qlonglong key, const QString &field, const Currency &target);

// Converts a leva record met by a step on `day` in euro; nothing to do for a
// record in euro or a day in leva. Call inside the step's transaction. True
// when the record was converted now.
bool convertForStep(Database &db, const Table &table, qlonglong key, const QDate &day);

} // namespace RecordCurrency
