/*
 * Checks that the shop's and firm's details are kept as a single row of the Shop table. Each test
 * starts from a new database, writes through ShopRecord::store() or storeFirm(), and reads the raw
 * row back through shopRows(), which lets go of the connection while the outside tool looks at the
 * file. Two tests also read through ShopRecord::load(), and the last one through
 * CurrentSettings::load().
 */
#include "Fixtures.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/ShopRecord.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QTemporaryDir>
#include <QTest>

// The one Shop record as the settings and firm windows store it, read back
// by the independent sqlcipher tool.
class TestShopRecord : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;
    QString m_path;

    // Returns one line for each row, with fields parted by "|", and an empty string when the table
    // has no row. The connection is closed and opened again on the way, so call it with no
    // transaction or statement in progress.
    QString shopRows()
    {
        m_db.close();
        const QString rows = Fixtures::sqlcipher(m_path, DatabaseKey::builtIn(),
            QStringLiteral("SELECT Shop, ShopAddr, Firm, FirmAddr, MOL, Bulstat, Vat, DDS FROM Shop;"));
        m_db.open(m_path, DatabaseKey::builtIn());
        return rows.trimmed();
    }

    // Every text is different, so a value stored in the wrong column shows up in the comparison.
    static ShopRecord sample()
    {
        ShopRecord r;
        r.shopName = QStringLiteral("Техномаг");
        r.shopAddress = QStringLiteral("Варна, 052 600 600");
        r.firm = QStringLiteral("Техномаг ООД");
        r.firmAddress = QStringLiteral("Варна, ул. Шипка 4");
        r.mol = QStringLiteral("Иван Петров");
        r.bulstat = QStringLiteral("103456789");
        r.vat = QStringLiteral("BG103456789");
        r.vatRegistered = true;
        return r;
    }

private slots:
    void init()
    {
        // The folder is made anew before each test, so the Shop table starts without a row.
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("case"));
        m_path = Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        m_db.open(m_path, DatabaseKey::builtIn());
    }

    void cleanup() { m_db.close(); }

    // The first store makes the record; later ones change it and make no second.
    void storeMakesThenChangesTheOneRecord()
    {
        QCOMPARE(shopRows(), QString());
        ShopRecord r = sample();
        r.store(m_db);
        QCOMPARE(shopRows(),
            QStringLiteral("Техномаг|Варна, 052 600 600|Техномаг ООД|Варна, ул. Шипка 4|Иван Петров|103456789|"
                           "BG103456789|1"));
        r.firm = QStringLiteral("Техномаг 2 ЕООД");
        r.vatRegistered = false;
        r.store(m_db);
        // One line also proves one row: a second record would add a line. The last field has gone
        // from 1 to 0.
        QCOMPARE(shopRows(),
            QStringLiteral("Техномаг|Варна, 052 600 600|Техномаг 2 ЕООД|Варна, ул. Шипка 4|Иван Петров|103456789|"
                           "BG103456789|0"));
        QCOMPARE(ShopRecord::load(m_db).firm, QStringLiteral("Техномаг 2 ЕООД"));
    }

    // The firm window's store leaves the shop's name and address alone.
    void storeFirmKeepsTheShop()
    {
        sample().store(m_db);
        // Shop name and address stay empty here. A plain store() would write them over the saved
        // ones.
        ShopRecord firm;
        firm.firm = QStringLiteral("Нова фирма ООД");
        firm.firmAddress = QStringLiteral("София");
        firm.mol = QStringLiteral("Мария Иванова");
        firm.bulstat = QStringLiteral("2034567890123");
        firm.vat = QStringLiteral("BG203456789");
        firm.storeFirm(m_db);
        // The final 0 shows that storeFirm() writes the VAT flag as well: sample() stored 1, and
        // this record never sets it.
        QCOMPARE(shopRows(),
            QStringLiteral("Техномаг|Варна, 052 600 600|Нова фирма ООД|София|Мария Иванова|2034567890123|"
                           "BG203456789|0"));
    }

    // A database that refuses throws and changes nothing.
    void refusedStoreThrows()
    {
        sample().store(m_db);
        // The trigger fires on updates only, so the record stored just before is needed to make
        // the next store() an update. ABORT undoes the statement that set it off.
        m_db.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Shop BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ShopRecord r = sample();
        r.firm = QStringLiteral("Друга фирма");
        QVERIFY_THROWS_EXCEPTION(StoreError, r.store(m_db));
        QCOMPARE(ShopRecord::load(m_db).firm, QStringLiteral("Техномаг ООД"));
    }

    // The current settings read the record through the same load.
    void currentSettingsFollowTheRecord()
    {
        sample().store(m_db);
        // The folders stay empty because only the shop fields are compared here.
        Folders folders;
        SettingsStore store(m_dir.filePath(QStringLiteral("key.ini")));
        const CurrentSettings s = CurrentSettings::load(m_db, store, folders, QStringLiteral("/data/"), QString());
        QCOMPARE(s.eShopName, QStringLiteral("Техномаг"));
        QCOMPARE(s.eFirm, QStringLiteral("Техномаг ООД"));
        QCOMPARE(s.eMol, QStringLiteral("Иван Петров"));
        QCOMPARE(s.eVat, QStringLiteral("BG103456789"));
        QVERIFY(s.chkDDS);
    }
};

QTEST_GUILESS_MAIN(TestShopRecord)
#include "test_shop_record.moc"
