#pragma once

#include "common/Prompt.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// One of the firm's bank accounts (table NewBank), offered on invoices paid
// by bank transfer. Invoices name only an ordinary account: the firm's VAT
// account takes no customer payments.
struct BankAccount {
    qlonglong id = 0; // 0: not stored yet
    QString bank;
    QString iban;
    QString bic;
    bool vatAccount = false; // the firm's VAT account; new accounts are not

    // As stored: texts trimmed, the bank's first letter a capital.
    BankAccount normalised() const;

    // Every account, by bank name (Cyrillic letters in alphabetical order,
    // whatever their case), accounts of one bank in the order they were added.
    static QList<BankAccount> all(const Database &db);
    // Whether an account other than `exceptId` has this IBAN already.
    static bool ibanTaken(const Database &db, const QString &iban, qlonglong exceptId);

    // A new account gets its id here. Throws StoreError when the database refuses.
    void store(Database &db);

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

// The checks of the account's edit panel, in its order, on a normalised
// account: the bank's name, the BIC's and the IBAN's lengths, then an IBAN
// that another account has. A wrong IBAN check digit is no refusal: the
// operator is asked (checksumQuestion) and may store it all the same.
namespace BankAccountCheck {

enum class Field { None, Bank, Bic, Iban };
struct Refusal {
    Field field = Field::None;
    Prompt::Icon icon = Prompt::Icon::None;
    QString message;

    explicit operator bool() const { return field != Field::None; }
};

Refusal check(const BankAccount &account, const Database &db);

// What the operator is asked when the IBAN's check digits do not agree.
QString checksumQuestion();

} // namespace BankAccountCheck
