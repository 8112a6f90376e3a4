/*
 * Reads the Services table into plain records and writes single records back as they are, leaving
 * the trimming to the caller.
 */
#include "service/ServiceRecord.h"

#include "store/Database.h"

QList<ServiceRecord> ServiceRecord::all(const Database &db)
{
    QList<ServiceRecord> list;
    // The backticks are needed: unquoted, the hyphen in e-mail would be read as a minus.
    Statement st = db.prepare(QStringLiteral("SELECT id, Name, Address, Contact, `e-mail` FROM Services ORDER BY id"));
    while (st.step())
        list.append({ st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4) });
    return list;
}

ServiceRecord ServiceRecord::trimmed() const
{
    return { id, name.trimmed(), address.trimmed(), contact.trimmed(), email.trimmed() };
}

// The row takes the id the record already holds, so the caller must set a free one first.
void ServiceRecord::insert(Database &db) const
{
    db.insert(QStringLiteral("Services"),
        { { QStringLiteral("id"), id }, { QStringLiteral("Name"), name }, { QStringLiteral("Address"), address },
            { QStringLiteral("Contact"), contact }, { QStringLiteral("e-mail"), email },
            { QStringLiteral("SendMail"), false } });
}

void ServiceRecord::update(Database &db) const
{
    db.update(QStringLiteral("Services"),
        { { QStringLiteral("Name"), name }, { QStringLiteral("Address"), address },
            { QStringLiteral("Contact"), contact }, { QStringLiteral("e-mail"), email } },
        QStringLiteral("id = ?"), { id });
}
