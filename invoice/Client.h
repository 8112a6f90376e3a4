#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

// One firm or person invoices are issued to (a row of Clients). `vat` is the VAT
// number invoices read and print; the narrow `DN` of old files is kept as it was.
struct Client {
    qlonglong id = 0;
    QString name;
    QString adres;
    QString bstat; // the identification code: EIK, Bulstat or a personal number
    QString mol;
    QString contact;
    QString vat;

    // Every client, by name.
    static QList<Client> all(const Database &db);
    static std::optional<Client> byId(const Database &db, qlonglong id);
    // The first client whose name is exactly `name`.
    static std::optional<Client> byName(const Database &db, const QString &name);
    static bool isEmpty(const Database &db);

    // A new row; returns its id. Throws StoreError when the database refuses it.
    qlonglong insert(Database &db) const;
    void update(Database &db) const;
    static void remove(Database &db, qlonglong id);
};

// What the client list and the invoice editor check and derive from what is typed.
namespace ClientRules {

// The lengths of a Bulgarian code: 9 digits (EIK, Bulstat), 10 (a personal
// number) or 13 (a branch's EIK). Other lengths belong to foreign firms.
bool codeLengthAccepted(const QString &code);

// The VAT number of a Bulgarian code: "BG" and the first 9 digits of a 9- or
// 13-digit code, "BG" and all 10 of a personal number; empty for any other code,
// whose VAT number only its holder can tell.
QString vatFromCode(const QString &code);

// Runs of blanks as one, each word with a capital initial.
QString normalised(const QString &text);

// What is missing in a record taken for an invoice's recipient: name, address,
// responsible person or code.
bool incompleteForInvoice(const Client &client);

} // namespace ClientRules
