#include "invoice/BankAccount.h"

#include "store/Database.h"

std::optional<BankAccount> BankAccount::byId(const Database &db, qlonglong id)
{
    Statement st = db.prepare(QStringLiteral("SELECT id, Bank, IBAN, BIC, DDS FROM NewBank WHERE id = ?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return BankAccount { st.integer(0), st.text(1), st.text(2), st.text(3), st.integer(4) != 0 };
}

std::optional<BankAccount> BankAccount::forInvoice(const Database &db, qlonglong id)
{
    std::optional<BankAccount> account = byId(db, id);
    if (account && account->vatAccount)
        return std::nullopt;
    return account;
}

QString BankAccount::bicLabel() const
{
    return QStringLiteral("BIC: ") + bic;
}

QString BankAccount::ibanLabel() const
{
    return QStringLiteral("IBAN: ") + grouped(iban);
}

QString BankAccount::grouped(const QString &iban)
{
    QString result;
    qsizetype at = 0;
    while (iban.size() - at > 2) {
        result += iban.mid(at, 4) + QLatin1Char(' ');
        at += 4;
    }
    return result + iban.mid(at);
}
