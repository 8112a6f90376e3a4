/*
 * Works on the Services rows: append numbers a new row through nextId and leaves the check for a
 * repeated name to Database::insert.
 */
#include "store/ServicesTable.h"

#include "store/Database.h"

namespace ServicesTable {

qlonglong nextId(const Database &db)
{
    // With ids 0, 4 and 7 this gives 8; an empty table yields NULL, which converts to 0, so the
    // result is 1.
    return db.scalar(QStringLiteral("select max(id) as maxid from services")).toLongLong() + 1;
}

qlonglong findByName(const Database &db, const QString &name)
{
    const QVariant id
        = db.scalar(QStringLiteral("SELECT id FROM Services WHERE fold(Name) = fold(?) LIMIT 1"), { name });
    // Id 0 is a real row, so a missing name needs -1.
    return id.isValid() ? id.toLongLong() : -1;
}

qlonglong append(Database &db, const NewService &service)
{
    const qlonglong id = nextId(db);
    db.insert(QStringLiteral("Services"),
        { { QStringLiteral("id"), id }, { QStringLiteral("Name"), service.name },
            { QStringLiteral("Address"), service.address }, { QStringLiteral("Contact"), service.contact },
            { QStringLiteral("e-mail"), service.email }, { QStringLiteral("SendMail"), service.sendMail } });
    return id;
}

} // namespace ServicesTable
