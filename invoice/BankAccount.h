#pragma once

#include "common/Prompt.h"

#include <QList>
#include <QString>

class Database;

// One of the firm's bank accounts (table NewBank), offered on invoices paid
// by bank transfer.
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
