#pragma once

#include <QString>

class Database;

// The shared Services table: the shop's own service (id 0) and the external
// repair services.
namespace ServicesTable {

// One above the largest id present; 1 for a table that has only row 0 or none.
qlonglong nextId(const Database &db);

// The id of the service with this name (letter case ignored), or -1.
qlonglong findByName(const Database &db, const QString &name);

struct NewService {
    QString name;
    QString address;
    QString contact;
    QString email;
    bool sendMail = false;
};

// Appends a row under the next id and returns that id. Throws StoreError when
// the database refuses it (a name already present, whatever its case).
qlonglong append(Database &db, const NewService &service);

} // namespace ServicesTable
