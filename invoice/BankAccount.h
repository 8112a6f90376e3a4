#pragma once

#include <QString>

#include <optional>

class Database;

// One of the firm's bank accounts (a row of NewBank). Invoices name only an
// ordinary account: the firm's VAT account takes no customer payments.
struct BankAccount {
    qlonglong id = 0;
    QString bank;
    QString iban;
    QString bic;
    bool vatAccount = false;

    static std::optional<BankAccount> byId(const Database &db, qlonglong id);
    // The account with `id` when it exists and may be printed on an invoice.
    static std::optional<BankAccount> forInvoice(const Database &db, qlonglong id);

    // "BIC: " and the BIC (the prefix alone without one).
    QString bicLabel() const;
    // "IBAN: " and the IBAN in groups of four.
    QString ibanLabel() const;

    // Groups of four characters, each followed by one blank, as bank papers print
    // it; the one or two characters left at the end follow the last blank.
    static QString grouped(const QString &iban);
};
