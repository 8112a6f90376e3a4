/*
 * Loads and stores the firm's bank accounts and prepares their texts for the invoice. An edited
 * account should pass through normalised(), then BankAccountCheck::check(), then store(): the
 * check measures lengths on trimmed texts, and store() checks nothing itself. The check digits are
 * not tested here; only the question about them is supplied.
 */
#include "invoice/BankAccount.h"

#include "common/Text.h"
#include "invoice/Iban.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

// Used by the writes only; the SELECT statements spell the table's name themselves and must change
// with it.
const QString Table = QStringLiteral("NewBank");

} // namespace

// Works on a copy, so the id and the VAT flag carry over. Only outer blanks go: an IBAN typed in
// groups keeps its five inner blanks, counts 27 characters and is refused by the length check.
BankAccount BankAccount::normalised() const
{
    BankAccount a = *this;
    a.bank = Text::capitalizeFirst(bank);
    a.iban = iban.trimmed();
    a.bic = bic.trimmed();
    return a;
}

QList<BankAccount> BankAccount::all(const Database &db)
{
    QList<BankAccount> list;
    // A collation name cannot be a bound parameter, so it is put into the SQL text.
    Statement s = db.prepare(QStringLiteral("SELECT id, Bank, IBAN, BIC, DDS FROM NewBank ORDER BY Bank COLLATE %1, id")
                                 .arg(QLatin1String(Schema::NoCaseCollation)));
    while (s.step())
        list.append({ s.integer(0), s.text(1), s.text(2), s.text(3), s.integer(4) != 0 });
    return list;
}

// The comparison ignores letter case. Passing the account's own id keeps an edited account from
// colliding with itself.
bool BankAccount::ibanTaken(const Database &db, const QString &iban, qlonglong exceptId)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM NewBank WHERE upper(IBAN) = upper(?) AND id <> ?"),
                 { iban, exceptId })
               .toLongLong()
        > 0;
}

void BankAccount::store(Database &db)
{
    const Database::Values values = { { QStringLiteral("Bank"), bank }, { QStringLiteral("IBAN"), iban },
        { QStringLiteral("BIC"), bic }, { QStringLiteral("DDS"), vatAccount } };
    // The new id is kept in the object, so storing it a second time updates the same row.
    if (id == 0)
        id = db.insert(Table, values);
    else
        db.update(Table, values, QStringLiteral("id = ?"), { id });
}

std::optional<BankAccount> BankAccount::byId(const Database &db, qlonglong id)
{
    Statement st = db.prepare(QStringLiteral("SELECT id, Bank, IBAN, BIC, DDS FROM NewBank WHERE id = ?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return BankAccount { st.integer(0), st.text(1), st.text(2), st.text(3), st.integer(4) != 0 };
}

// An unknown id and the VAT account both give nothing; the caller cannot tell them apart.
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

// 22 characters give five groups of four, each with its blank, then the last two. When three or
// four characters are left they form a group too, so eight characters end in a blank; mid() past
// the end then adds nothing.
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

namespace BankAccountCheck {

// Returns the first refusal only, and the database is asked last, once the lengths are right.
Refusal check(const BankAccount &a, const Database &db)
{
    using Icon = Prompt::Icon;
    if (a.bank.isEmpty())
        return { Field::Bank, Icon::Warning, QStringLiteral("Въведете име на банката!") };
    // The BIC may be left empty; only one that is typed must have a valid length.
    if (!a.bic.isEmpty() && a.bic.size() != 8 && a.bic.size() != 11)
        return { Field::Bic, Icon::Warning, QStringLiteral("Банковият код трябва да е с дължина 8 или 11 символа!") };
    if (a.iban.size() != Iban::Length)
        return { Field::Iban, Icon::Error, QStringLiteral("IBAN трябва да е с дължина 22 символа!") };
    // The table's key (id and IBAN together) lets the same IBAN in twice.
    if (BankAccount::ibanTaken(db, a.iban, a.id))
        return { Field::Bank, Icon::Warning, QStringLiteral("Такава банкова сметка вече е въведена!") };
    return {};
}

QString checksumQuestion()
{
    return QStringLiteral("Невалиден IBAN — проверете цифрите\rЖелаете ли да запишете сметката въпреки това?");
}

} // namespace BankAccountCheck
