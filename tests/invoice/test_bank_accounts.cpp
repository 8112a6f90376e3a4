/*
 * Checks the rules for bank accounts without opening a window: first the IBAN check alone, then
 * the panel's checks on a whole account, then storing, listing and the search for a taken IBAN.
 * QTest runs init() before each test function and each data row, and cleanup() after it, so the
 * database is made and opened anew every time. The tests count on this, since they expect no
 * accounts but their own.
 */
#include "Fixtures.h"
#include "invoice/BankAccount.h"
#include "invoice/Iban.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

// The firm's bank accounts: the IBAN's check digits, the edit panel's checks
// and the list, on a real database file.
class TestBankAccounts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;

    // Leaves the id and the VAT flag at their defaults, so the first store() of the result adds a
    // new account.
    static BankAccount account(const QString &bank, const QString &iban, const QString &bic = {})
    {
        BankAccount a;
        a.bank = bank;
        a.iban = iban;
        a.bic = bic;
        return a;
    }

private slots:
    void init()
    {
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("case"));
        // The file is made with the same key it is then opened with; change one and the other must
        // follow.
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
    }

    void cleanup() { m_db.close(); }

    void checkDigits_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        QTest::newRow("БНБ") << "BG80BNBG96611020345678" << true;
        QTest::newRow("УниКредит") << "BG21UNCR70001522734501" << true;
        QTest::newRow("Райфайзен") << "BG18RZBB91550123456789" << true;
        QTest::newRow("ОББ") << "BG89UBBS80021087654321" << true;
        QTest::newRow("ЦКБ") << "BG07CECB97901012345601" << true;
        // The rows from here to the blank inside each change BG80BNBG96611020345678, accepted
        // above, in one place.
        QTest::newRow("one digit of the account") << "BG80BNBG96611020345679" << false;
        QTest::newRow("one digit in the middle") << "BG80BNBG96611120345678" << false;
        QTest::newRow("a check digit") << "BG81BNBG96611020345678" << false;
        QTest::newRow("a letter of the bank") << "BG80BNBH96611020345678" << false;
        // A plain sum of the digits would miss this, since 78 and 87 add up alike; the check has
        // to weigh each digit by its position.
        QTest::newRow("two neighbours swapped") << "BG80BNBG96611020345687" << false;
        QTest::newRow("country letters") << "BE80BNBG96611020345678" << false;
        // The check takes the text as it stands. Raising small letters and dropping blanks has to
        // happen before the call.
        QTest::newRow("small letters") << "bg80bnbg96611020345678" << false;
        QTest::newRow("blank inside") << "BG80 BNBG96611020345678" << false;
        QTest::newRow("empty") << "" << false;
    }

    void checkDigits()
    {
        QFETCH(QString, iban);
        QFETCH(bool, valid);
        QCOMPARE(Iban::checkDigitsValid(iban), valid);
    }

    // The panel's checks in their order: each row breaks the first field it names.
    void panelChecks_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<int>("field");
        QTest::addColumn<Prompt::Icon>("icon");
        QTest::addColumn<QString>("message");
        using F = BankAccountCheck::Field;
        const QString ok = QStringLiteral("BG18RZBB91550123456789");
        QTest::newRow("accepted, no BIC") << "Райфайзенбанк" << ok << "" << int(F::None) << Prompt::Icon::None << "";
        QTest::newRow("accepted, BIC of 8")
            << "Райфайзенбанк" << ok << "RZBBBGSF" << int(F::None) << Prompt::Icon::None << "";
        QTest::newRow("accepted, BIC of 11")
            << "Райфайзенбанк" << ok << "RZBBBGSF001" << int(F::None) << Prompt::Icon::None << "";
        // The name, the IBAN and the BIC are all wrong here and the bank is the field reported, so
        // its check comes first.
        QTest::newRow("no bank, nothing else either")
            << ""
            << ""
            << "123" << int(F::Bank) << Prompt::Icon::Warning << "Въведете име на банката!";
        // Nine characters lie between the two allowed lengths, so this row fails if the rule is
        // loosened to a range from 8 to 11.
        QTest::newRow("BIC of 9") << "Райфайзенбанк" << ok << "RZBBBGSF0" << int(F::Bic) << Prompt::Icon::Warning
                                  << "Банковият код трябва да е с дължина 8 или 11 символа!";
        // Cutting the last character of a good IBAN leaves 21. This refusal carries the Error
        // icon, where the others carry Warning.
        QTest::newRow("IBAN of 21") << "Райфайзенбанк" << ok.left(21) << "" << int(F::Iban) << Prompt::Icon::Error
                                    << "IBAN трябва да е с дължина 22 символа!";
        // The IBAN is the one that panelChecks() stores beforehand. The refusal names the bank
        // field, although it is the IBAN that repeats.
        QTest::newRow("the IBAN of another account")
            << "ОББ"
            << "BG80BNBG96611020345678"
            << "" << int(F::Bank) << Prompt::Icon::Warning << "Такава банкова сметка вече е въведена!";
    }

    void panelChecks()
    {
        QFETCH(QString, bank);
        QFETCH(QString, iban);
        QFETCH(QString, bic);
        QFETCH(int, field);
        QFETCH(Prompt::Icon, icon);
        QFETCH(QString, message);
        // Stored for every row, so that the duplicate row has an account to clash with; no other
        // row uses this IBAN.
        BankAccount existing = account(QStringLiteral("БНБ"), QStringLiteral("BG80BNBG96611020345678"));
        existing.store(m_db);
        // normalised() runs before check(), so blanks around a code do not count towards its
        // length.
        const BankAccountCheck::Refusal r = BankAccountCheck::check(account(bank, iban, bic).normalised(), m_db);
        QCOMPARE(int(r.field), field);
        QCOMPARE(r.icon, icon);
        QCOMPARE(r.message, message);
        // An account edited keeps its own IBAN.
        QVERIFY(!BankAccountCheck::check(existing, m_db));
    }

    // Stored as the panel shows it; the list by bank name, whatever the case.
    void storedAndListedByBank()
    {
        // normalised() trims both ends and raises just the first letter of the name: the second
        // word keeps its small letter.
        BankAccount b = account(QStringLiteral("  уникредит булбанк "), QStringLiteral(" BG21UNCR70001522734501 "),
            QStringLiteral("UNCRBGSF"))
                            .normalised();
        QCOMPARE(b.bank, QStringLiteral("Уникредит булбанк"));
        QCOMPARE(b.iban, QStringLiteral("BG21UNCR70001522734501"));
        b.store(m_db);
        // store() writes the new id back into the object; the second store of an account further
        // down depends on it.
        QVERIFY(b.id > 0);
        BankAccount a = account(QStringLiteral("Алианц банк"), QStringLiteral("BG07CECB97901012345601"));
        a.store(m_db);
        account(QStringLiteral("ЦКБ"), QStringLiteral("BG89UBBS80021087654321")).store(m_db);
        account(QStringLiteral("банка ДСК"), QStringLiteral("BG18RZBB91550123456789")).store(m_db);
        QStringList banks;
        for (const BankAccount &x : BankAccount::all(m_db))
            banks << x.bank;
        // By character code the small letter would put "банка ДСК" after all the capitals. Its
        // second place shows that case is ignored.
        QCOMPARE(banks, (QStringList { "Алианц банк", "банка ДСК", "Уникредит булбанк", "ЦКБ" }));
        QVERIFY(!BankAccount::all(m_db).first().vatAccount);

        // This account already has an id, so store() changes its row instead of adding one: the
        // count stays at four and the account moves from first to last.
        a.bank = QStringLiteral("Юробанк");
        a.store(m_db);
        QCOMPARE(BankAccount::all(m_db).last().bank, QStringLiteral("Юробанк"));
        QCOMPARE(BankAccount::all(m_db).size(), 4);
        // With 0 as the caller's own id no row is left out, so the IBAN counts as taken. With the
        // id of its owner that row is passed over, which lets an account be saved again unchanged.
        QVERIFY(BankAccount::ibanTaken(m_db, QStringLiteral("BG07CECB97901012345601"), 0));
        QVERIFY(!BankAccount::ibanTaken(m_db, QStringLiteral("BG07CECB97901012345601"), a.id));
    }
};

QTEST_GUILESS_MAIN(TestBankAccounts)
#include "test_bank_accounts.moc"
