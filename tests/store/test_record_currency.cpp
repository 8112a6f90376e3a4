/*
 * Follows stored amounts over the change from leva to euro on 1 January 2026, where currency 0
 * stands for lev and 1 for euro. One test builds tables without currency marks and lets
 * SchemaUpgrade::run derive them from the dates; the other takes a single leva record through
 * RecordCurrency, first asking for amounts and then converting it. Each test starts with a new
 * database and a fixed clock. Results are mostly read from the file by a separate tool, so changes
 * must have reached the file by then.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/RecordCurrency.h"
#include "store/SchemaUpgrade.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The currency every stored amount is in: what an older file is given, and the
// conversion of a leva record met by a step in euro, read back by the sqlcipher
// tool.
class TestRecordCurrency : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the database is gone by the time its
    // directory is deleted.
    Database m_db;

    // Reads whichever file m_db has open at the moment, so it follows a test that switches
    // databases. The line end after the tool's output is trimmed to allow exact comparison.
    QString sql(const QString &script)
    {
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(), script).trimmed();
    }

private slots:
    // Runs before each test. The clock is set just after the changeover, so results do not depend
    // on the day the tests are run.
    void init()
    {
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        Clock::set(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    }

    void cleanup()
    {
        m_db.close();
        Clock::reset();
    }

    // A file of the previous version, rows on both sides of the changeover:
    // each record takes the currency of the step that last set its amounts,
    // and its amounts stay as they were.
    void olderFileGivenItsCurrencies()
    {
        // The database opened by init() is closed so that m_db can take the old file; cleanup()
        // then closes that one instead.
        m_db.close();
        const QString old = m_dir.filePath(QStringLiteral("old.mdb"));
        QFile::remove(old);
        m_db.open(old, DatabaseKey::builtIn(), true);
        for (const char *table :
            { "CREATE TABLE serv_orders (idPor INTEGER PRIMARY KEY, Suma DOUBLE, sumServ DOUBLE, InnerValue DOUBLE, "
              "PorDate DATE, ReadyDate DATE)",
                "CREATE TABLE SndHand (id INTEGER PRIMARY KEY AUTOINCREMENT, DogNo INTEGER, DlvPrice DOUBLE, "
                "SalePrice DOUBLE, DateGet DATE, DateSale DATE, saled BIT)",
                "CREATE TABLE Payments (id INTEGER PRIMARY KEY AUTOINCREMENT, Data DATE, idDost INTEGER, Suma DOUBLE, "
                "idVal INTEGER)",
                "CREATE TABLE Services (id INTEGER PRIMARY KEY, Name VARCHAR(35))",
                "CREATE TABLE Shop (id INTEGER, Shop VARCHAR(30), Firm VARCHAR(35))",
                "CREATE TABLE Clients (id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(30) NOT NULL)",
                "CREATE TABLE FactData (id INTEGER PRIMARY KEY AUTOINCREMENT, FactNo VARCHAR(10) NOT NULL, "
                "EndSum DOUBLE, sumBank DOUBLE, Deleted VARCHAR(25))",
                "CREATE TABLE FactStocks (id INTEGER PRIMARY KEY AUTOINCREMENT, FactNo VARCHAR(10), Stooka "
                "VARCHAR(50))" })
            m_db.exec(QString::fromLatin1(table));
        // ReadyDate decides if there is one, otherwise PorDate. Order 2 was taken in 2025 but
        // finished on 2026-01-02, so it gets 1; order 1 is unfinished and goes by its 2025 date,
        // so it gets 0. Order 4 has no date at all and counts as euro.
        m_db.exec(QStringLiteral("INSERT INTO serv_orders (idPor, Suma, PorDate, ReadyDate) VALUES "
                                 "(1, 50, '2025-12-30', NULL), (2, 60, '2025-12-30', '2026-01-02'), "
                                 "(3, 70, '2025-11-01', '2025-12-31'), (4, 80, NULL, NULL)"));
        // The sale date goes before the date of receipt: row 2 came in on 2025-12-31 and was sold
        // the next day, so it gets 1, while the unsold row 1 gets 0.
        m_db.exec(QStringLiteral("INSERT INTO SndHand (id, DlvPrice, SalePrice, DateGet, DateSale, saled) VALUES "
                                 "(1, 100, 200, '2025-12-31', NULL, 0), (2, 100, 200, '2025-12-31', '2026-01-01', 1), "
                                 "(3, 100, 200, '2026-01-01', NULL, 0)"));
        m_db.exec(QStringLiteral("INSERT INTO Payments (Data, idDost, Suma) VALUES ('2025-12-31', 1, 10), "
                                 "('2026-01-01', 1, -5)"));
        SchemaUpgrade::run(m_db);
        // The inner SELECT fixes the row order for group_concat. A row whose currency was still
        // NULL would drop out of the text, since joining with NULL gives NULL, and the comparison
        // would fail.
        QCOMPARE(sql(QStringLiteral("SELECT group_concat(idPor || ':' || currency || ':' || Suma, ' ') FROM "
                                    "(SELECT * FROM serv_orders ORDER BY idPor);")),
            QStringLiteral("1:0:50.0 2:1:60.0 3:0:70.0 4:1:80.0"));
        QCOMPARE(sql(QStringLiteral("SELECT group_concat(id || ':' || currency, ' ') FROM "
                                    "(SELECT * FROM SndHand ORDER BY id);")),
            QStringLiteral("1:0 2:1 3:1"));
        // Payments keep their currency in idVal, a column the old table already has; the upgrade
        // fills it from Data.
        QCOMPARE(sql(QStringLiteral("SELECT group_concat(idVal, ' ') FROM (SELECT * FROM Payments ORDER BY id);")),
            QStringLiteral("0 1"));
        // Once only: a later run leaves what the program wrote since.
        m_db.exec(QStringLiteral("UPDATE serv_orders SET currency = 0 WHERE idPor = 2"));
        // The first run gave order 2 a 1. Deriving it again from the dates would turn the 0 just
        // written back into 1.
        SchemaUpgrade::run(m_db);
        QCOMPARE(RecordCurrency::of(m_db, RecordCurrency::orders(), 2), Currency::lev());
    }

    // The consignment agreed on 31.12.2025 at 200,00 / 100,00 лв.: sold in
    // 2026 it is converted once, its leva figures kept.
    void leva_record_converted_once()
    {
        m_db.exec(QStringLiteral("INSERT INTO SndHand (id, DogNo, DlvPrice, SalePrice, DateGet, currency) VALUES "
                                 "(7, 7, 100, 200, '2025-12-31', 0)"));
        const RecordCurrency::Table &t = RecordCurrency::consignments();
        // On a 2025 date the amount is returned as stored, and leva stays unset because nothing
        // was converted.
        RecordCurrency::Amount before
            = RecordCurrency::amountOn(m_db, t, 7, QStringLiteral("SalePrice"), QDate(2025, 12, 31));
        QCOMPARE(before.value, 200.0);
        QVERIFY(!before.leva);
        // At 1.95583 leva to the euro, 200 / 1.95583 = 102.258, rounded to 102.26. This only
        // calculates: the record itself is still in leva, which is why convertForStep() has work
        // to do below.
        const RecordCurrency::Amount sale
            = RecordCurrency::amountOn(m_db, t, 7, QStringLiteral("SalePrice"), QDate(2026, 1, 2));
        QCOMPARE(sale.value, 102.26);
        QCOMPARE(*sale.leva, 200.0);

        // The result tells whether the record was changed. A step dated 2025 leaves it alone; the
        // one in 2026 converts both prices together, moves the old figures to the Lev columns and
        // sets currency to 1.
        QVERIFY(!RecordCurrency::convertForStep(m_db, t, 7, QDate(2025, 12, 31)));
        QVERIFY(RecordCurrency::convertForStep(m_db, t, 7, QDate(2026, 1, 2)));
        QCOMPARE(sql(QStringLiteral("SELECT currency, DlvPrice, SalePrice, DlvPriceLev, SalePriceLev FROM SndHand "
                                    "WHERE id = 7;")),
            QStringLiteral("1|51.13|102.26|100.0|200.0"));
        // The currency mark stops a second conversion. Without it 102.26 would be divided again,
        // to about 52.28, and the original 200 in SalePriceLev would be lost.
        QVERIFY(!RecordCurrency::convertForStep(m_db, t, 7, QDate(2026, 1, 3)));
        QCOMPARE(sql(QStringLiteral("SELECT SalePrice, SalePriceLev FROM SndHand WHERE id = 7;")),
            QStringLiteral("102.26|200.0"));
        // For a converted record the stored euro amount is returned as it is, with the leva figure
        // kept from before the conversion.
        const RecordCurrency::Amount after
            = RecordCurrency::amountOn(m_db, t, 7, QStringLiteral("DlvPrice"), QDate(2026, 1, 3));
        QCOMPARE(after.value, 51.13);
        QCOMPARE(*after.leva, 100.0);
    }
};

QTEST_GUILESS_MAIN(TestRecordCurrency)
#include "test_record_currency.moc"
