/*
 * Tests how clients and bank accounts are stored and read back, on a real database file and
 * without a window. Some steps go through Client and BankAccount, others through sql(), so what
 * one side writes can be checked from the other. init() makes and opens a database for each test
 * and cleanup() closes it.
 */
#include "Fixtures.h"
#include "invoice/BankAccount.h"
#include "invoice/Client.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

class TestClientRecords : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;

    // Works from the file's path and key, not through m_db's own connection. trimmed() takes off
    // the closing line break, so one row can be compared as plain text.
    QString sql(const QString &script)
    {
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(), script).trimmed();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
    }

    void cleanup() { m_db.close(); }

    void storedAsTyped()
    {
        QVERIFY(Client::isEmpty(m_db));
        // The values follow the order of the fields: id, name, address, code, MOL, contact, VAT
        // number. The id is 0 until the client is stored.
        Client client { 0, QStringLiteral("Ясен ООД"), QStringLiteral("Варна"), QStringLiteral("1234567890123"),
            QStringLiteral("Петър Петров"), QString(), QStringLiteral("BG123456789") };
        // The id has to be kept from the result, because update(), byId() and remove() below work
        // by it.
        client.id = client.insert(m_db);
        QVERIFY(client.id > 0);
        QVERIFY(!Client::isEmpty(m_db));
        // The whole VAT number lands in Vat, which invoices read; DN stays untouched.
        QCOMPARE(sql(QStringLiteral("SELECT Name, BStat, Vat, ifnull(DN, '-') FROM Clients;")),
            QStringLiteral("Ясен ООД|1234567890123|BG123456789|-"));

        client.contact = QStringLiteral("Мария");
        client.vat = QStringLiteral("BG8001011234");
        client.update(m_db);
        const std::optional<Client> back = Client::byId(m_db, client.id);
        QVERIFY(back);
        QCOMPARE(back->contact, QStringLiteral("Мария"));
        QCOMPARE(back->vat, QStringLiteral("BG8001011234"));
        QCOMPARE(Client::byName(m_db, QStringLiteral("Ясен ООД"))->id, client.id);
        // The search by name minds the case, unlike the order of the list in listedByName().
        QVERIFY(!Client::byName(m_db, QStringLiteral("ясен ООД")));

        Client::remove(m_db, client.id);
        QVERIFY(Client::isEmpty(m_db));
    }

    void listedByName()
    {
        for (const char *name : { "Бета", "алфа", "Гама", "Алфа 2" })
            Client { 0, QString::fromUtf8(name), QStringLiteral("А"), {}, QStringLiteral("М"), {}, {} }.insert(m_db);
        QStringList names;
        for (const Client &c : Client::all(m_db))
            names.append(c.name);
        // Case is ignored, so "алфа" comes before "Алфа 2", which only continues it; by character
        // code it would be last.
        QCOMPARE(names, QStringList({ "алфа", "Алфа 2", "Бета", "Гама" }));
    }

    void bankAccountsForInvoices()
    {
        // The ids are given here so that 3 is sure to be absent. DDS is 1 for the VAT account.
        sql(QStringLiteral("INSERT INTO NewBank (id, Bank, IBAN, BIC, DDS) VALUES "
                           "(1, 'Банка А', 'BG80BNBG96611020345678', 'BNBGBGSD', 0), "
                           "(2, 'Банка Б', 'BG18RZBB91550123456789', '', 1);"));
        const std::optional<BankAccount> first = BankAccount::forInvoice(m_db, 1);
        QVERIFY(first);
        QCOMPARE(first->bank, QStringLiteral("Банка А"));
        // The 22 characters are printed in groups of four, which leaves 78 alone at the end.
        QCOMPARE(first->ibanLabel(), QStringLiteral("IBAN: BG80 BNBG 9661 1020 3456 78"));
        QCOMPARE(first->bicLabel(), QStringLiteral("BIC: BNBGBGSD"));
        // The VAT account is never printed for a payment; a missing one is none.
        QVERIFY(BankAccount::byId(m_db, 2));
        QCOMPARE(BankAccount::byId(m_db, 2)->bicLabel(), QStringLiteral("BIC: "));
        QVERIFY(!BankAccount::forInvoice(m_db, 2));
        QVERIFY(!BankAccount::forInvoice(m_db, 3));
    }
};

QTEST_GUILESS_MAIN(TestClientRecords)
#include "test_client_records.moc"
