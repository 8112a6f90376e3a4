#pragma once

#include "bench/DemoRandom.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <cstdint>

class Database;

// Fills a freshly created database with years of a shop's work: service
// orders with their whole life cycle, the running accounts with the external
// services, consignment contracts, invoice clients and invoices. The same
// seed and sizes always give the same rows.
class DemoGenerator {
public:
    struct Sizes {
        int orders = 100000;
        int consignments = 20000;
        int invoices = 30000;
        int clients = 500;
    };

    // The data spans about six years and ends on this day.
    static QDate lastDay() { return QDate(2026, 12, 31); }

    DemoGenerator(Database &db, std::uint64_t seed, const Sizes &sizes);

    // Writes every table, each in one transaction.
    void run();

private:
    struct PaidOrder {
        int id;
        QDate porDate;
        QDate payDate;
        double suma;
    };
    struct SoldDevice {
        int dogNo;
        QString art;
        QString serial;
        QDate saleDate;
        double price;
    };
    struct Client {
        QString name;
        QString bstat;
        QString adres;
        QString mol;
        QString vat;
    };
    struct Movement {
        QDate date;
        QTime time;
        int service;
        double suma;
        QString notes;
    };

    void writeShop();
    void writeBanks();
    void writeServices();
    void writeCatalogue();
    void writeClients();
    void writeOrders();
    void writePayments();
    void writeConsignments();
    void writeInvoices();

    // The day of the index-th of `count` records spread evenly over the
    // working days of the whole span.
    QDate dayOf(int index, int count) const;
    QTime timeOfDay(int fromHour, int toHour);

    Database &m_db;
    DemoRandom m_random;
    Sizes m_sizes;
    QList<QDate> m_workingDays;

    QList<PaidOrder> m_paidOrders; // in order of payDate
    QList<SoldDevice> m_soldDevices; // in order of saleDate
    QList<Client> m_clients;
    QList<Movement> m_charges; // charges by repair reports, and payments made with them
};
