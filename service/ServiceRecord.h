#pragma once

#include <QList>
#include <QString>

class Database;

// One repair service: the shop's own (id 0) or an external one.
struct ServiceRecord {
    qlonglong id = -1;
    QString name;
    QString address;
    QString contact;
    QString email;

    // Every service, in the order of their ids.
    static QList<ServiceRecord> all(const Database &db);
    // Blanks around the four texts removed, as they are stored.
    ServiceRecord trimmed() const;
    // A new row under the next free id (SendMail false), or the changes of an
    // existing one. Throws StoreError when the database refuses it: a name
    // already there, whatever its letter case.
    void insert(Database &db) const;
    void update(Database &db) const;
};
