#pragma once

#include "common/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class Database;

// One service order: a device taken in for repair, with what happened to it.
struct ServiceOrder {
    qlonglong idPor = 0;
    QString clientNames;
    QString clientAdres;
    QString clientPhones;
    double suma = 0;
    QString art;
    QString marka;
    QString model;
    QString serial;
    QString aks;
    QString defect;
    QString defectMore;
    QString trud;
    QString porNote;
    QDate porDate;
    QDate readyDate;
    QDate payDate;
    bool ready = false;
    bool payed = false;
    std::optional<int> status; // none until the repair is reported
    qlonglong idService = 0;
    double sumServ = 0;
    double innerValue = 0;
    QString serviceName; // of the Services row of idService; empty when none
    // What the amounts are counted in (none: the money of the date of the
    // step that last set them, as for a record kept before currencies were),
    // and the leva figures they were agreed at once a step in euro converted them.
    std::optional<Currency> currency;
    std::optional<double> sumaLev;
    std::optional<double> sumServLev;
    std::optional<double> innerValueLev;

    Currency amountsCurrency() const;

    static std::optional<ServiceOrder> load(const Database &db, qlonglong idPor);
};

// The repair outcomes, in the order the report offers them.
namespace OrderStatus {
QString text(int status);
QList<int> reportChoices(); // 1 to 5
} // namespace OrderStatus

// What the intake window stores.
struct NewOrder {
    QString clientNames;
    QString clientAdres;
    QString clientPhones;
    QString marka;
    QString model;
    QString serial;
    QString aks;
    QString defect;
    QString porNote;
    double suma = 0;
    qlonglong idService = 0;
    // The money the window showed while the figures were typed; none: that of
    // the day it stores.
    std::optional<Currency> typedIn;
};

// What the repair report stores.
struct RepairReport {
    int status = 1;
    QString trud;
    QString defectMore;
    QString porNote;
    double suma = 0;
    double sumServ = 0;
    double innerValue = 0;
    bool payNow = false; // "Незабавно плащане"
    std::optional<Currency> typedIn; // as in NewOrder
};

namespace ServiceOrders {

// One above the largest order number; 1 for an empty table.
qlonglong nextNumber(const Database &db);

// Stores a new order under the number that is next at this moment, dated
// `today` and counted in the money of that day, and returns that number.
qlonglong store(Database &db, const NewOrder &order, const QDate &today);

// Marks the order ready with its outcome and, for an external service that
// charged for it, books the charge (and the payment, when paid at once), each
// row in the money of `today`. All of it or nothing.
//
// This step, the hand-over and the transfer convert a leva order met on a day
// in euro first (RecordCurrency::convertForStep), in the step's transaction.
void report(Database &db, const ServiceOrder &order, const RepairReport &report, const QDate &today, const QTime &now);

// The device is back with its owner and paid.
// `typedIn`: as in NewOrder.
void handOver(
    Database &db, qlonglong idPor, double amount, const QDate &today, std::optional<Currency> typedIn = std::nullopt);

// Sends an order that came back unrepaired to another service: it is in the
// service again and not ready. Its report fields, amounts and ready date stay.
void transfer(Database &db, qlonglong idPor, qlonglong idService, const QDate &today);

// The text that names an order in the services' account.
QString paymentNote(const ServiceOrder &order);

} // namespace ServiceOrders
