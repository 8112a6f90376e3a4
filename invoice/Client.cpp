/*
 * Reads and writes rows of Clients and holds the rules for client data. The queries share one
 * column list and one row reader, and both writes share one list of values, so a new column has to
 * be added to each of these and to the struct. The rules touch no database and are also used when
 * an invoice takes over a client.
 */
#include "invoice/Client.h"

#include "common/Text.h"
#include "store/Database.h"

namespace {

// The blank at the end matters, as the callers append their WHERE or ORDER BY directly.
const QString selectClient = QStringLiteral("SELECT id, Name, Adres, BStat, MOL, Contact, Vat FROM Clients ");

// Fills the struct by position, in the column order of selectClient.
Client read(const Statement &st)
{
    return { st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6) };
}

// The id is left out: an insert gets it from the database, and an update uses it only to find the
// row.
Database::Values values(const Client &c)
{
    return { { QStringLiteral("Name"), c.name }, { QStringLiteral("Adres"), c.adres },
        { QStringLiteral("BStat"), c.bstat }, { QStringLiteral("MOL"), c.mol },
        { QStringLiteral("Contact"), c.contact }, { QStringLiteral("Vat"), c.vat } };
}

} // namespace

QList<Client> Client::all(const Database &db)
{
    QList<Client> list;
    Statement st = db.prepare(selectClient + QStringLiteral("ORDER BY Name COLLATE BGNOCASE, id"));
    while (st.step())
        list.append(read(st));
    return list;
}

std::optional<Client> Client::byId(const Database &db, qlonglong id)
{
    Statement st = db.prepare(selectClient + QStringLiteral("WHERE id = ?"));
    st.bind(1, id);
    if (st.step())
        return read(st);
    return std::nullopt;
}

// Names need not be unique; the lowest id wins.
std::optional<Client> Client::byName(const Database &db, const QString &name)
{
    Statement st = db.prepare(selectClient + QStringLiteral("WHERE Name = ? ORDER BY id LIMIT 1"));
    st.bind(1, name);
    if (st.step())
        return read(st);
    return std::nullopt;
}

// Looks for one row instead of counting them all; an invalid result means there was none.
bool Client::isEmpty(const Database &db)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM Clients LIMIT 1")).isValid();
}

// The object is const and its own id stays as it was, so the caller must keep the returned one.
qlonglong Client::insert(Database &db) const
{
    return db.insert(QStringLiteral("Clients"), values(*this));
}

void Client::update(Database &db) const
{
    db.update(QStringLiteral("Clients"), values(*this), QStringLiteral("id = ?"), { id });
}

void Client::remove(Database &db, qlonglong id)
{
    db.exec(QStringLiteral("DELETE FROM Clients WHERE id = ?"), { id });
}

namespace ClientRules {

// Looks at the length only; letters pass here and are turned down by vatFromCode().
bool codeLengthAccepted(const QString &code)
{
    const qsizetype n = code.size();
    return n == 9 || n == 10 || n == 13;
}

// "1234567890123" gives "BG123456789". A blank is no digit, so the code should come trimmed.
QString vatFromCode(const QString &code)
{
    const QString bg = QStringLiteral("BG");
    if (!Text::isDigits(code))
        return {};
    if (code.size() == 9 || code.size() == 13)
        return bg + code.left(9);
    if (code.size() == 10)
        return bg + code;
    return {};
}

QString normalised(const QString &text)
{
    return Text::capitalizeWords(text);
}

// A field of blanks counts as missing. The contact and the VAT number are not required.
bool incompleteForInvoice(const Client &client)
{
    return client.name.trimmed().isEmpty() || client.adres.trimmed().isEmpty() || client.mol.trimmed().isEmpty()
        || client.bstat.trimmed().isEmpty();
}

} // namespace ClientRules
