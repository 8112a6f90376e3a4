#pragma once

#include <QString>

struct Folders;

// The distributor's service, named by a read-only key that the distributor's
// installation writes. Absent key: an empty name.
struct MotherService {
    bool present = false;
    QString name;
    QString email;
    QString address;
    QString contact;

    static MotherService read(const QString &keyFile);
};
