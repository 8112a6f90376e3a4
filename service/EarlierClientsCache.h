#pragma once

#include "service/EarlierClients.h"

#include <QString>

#include <memory>

class Database;

// The earlier clients, read once while the program runs: every intake window
// is new, and reading and sorting a client per order for each of them took
// most of its opening at years of orders. The intake tells it of each order it
// stores; any other change of the orders (a data reset, a restore, another
// program) is seen by the last order number and the list is read again.
class EarlierClientsCache {
public:
    std::shared_ptr<const EarlierClients> get(const Database &db);
    // An order the intake stored: its client joins the list.
    void stored(
        const Database &db, qlonglong idPor, const QString &name, const QString &address, const QString &phones);
    void forget();

private:
    static qlonglong lastOrder(const Database &db);

    std::shared_ptr<EarlierClients> m_clients;
    QString m_path;
    qlonglong m_lastOrder = -1;
};
