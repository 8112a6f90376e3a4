/*
 * Checks settings that come from an INI file, from the Shop table of a database and from a
 * distributor's file. CurrentSettings::load takes an opened Database, a SettingsStore and the
 * folder paths, fills one record from them and writes missing defaults back through the store.
 * Several tests therefore look at both ends: the record in memory, and the file as a second reader
 * finds it. The tests share one temporary directory and a counter that keeps their file names
 * apart, and the folder paths must be filled in before the first load.
 */
#include "Fixtures.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/Folders.h"
#include "settings/MotherService.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces whatever the file held, since WriteOnly truncates. The QFile closes as it goes out of
// scope, so the text is on disk before the caller opens the path. A failed QVERIFY leaves only
// this helper: the test is marked failed, but its remaining lines still run.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Folders m_folders;
    // Shared by freshIni() and keptValues(), and only ever counted up, so a number is not used
    // twice within a run.
    int m_case = 0;

    // Gives a path only and creates nothing: the first call returns key1.ini, the next key2.ini. A
    // test that wants existing content has to write it before it builds a store on the path.
    QString freshIni() { return m_dir.filePath(QStringLiteral("key%1.ini").arg(++m_case)); }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. The trailing slashes matter because names are appended
        // directly: "Documents/" and "Service Archives" make "Documents/Service Archives".
        m_folders.documents = m_dir.filePath(QStringLiteral("Documents/"));
        m_folders.config = m_dir.filePath(QStringLiteral("config/"));
        m_folders.program = m_dir.filePath(QStringLiteral("program/"));
    }

    // The INI path has no file yet, so what is read back below was put there by load() alone.
    void firstLoadWritesDefaults()
    {
        const QString dbPath = Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn());
        Database db;
        db.open(dbPath, DatabaseKey::builtIn());
        SettingsStore store(freshIni());
        const CurrentSettings s = CurrentSettings::load(db, store, m_folders, QStringLiteral("/data/"), QString());

        // Read back by an independent reader of the file, types included.
        QSettings raw(store.filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Auto archive on exit")).toString(), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("Auto archive on time")).toString(), QStringLiteral("0"));
        QCOMPARE(raw.value(QStringLiteral("Time Interval")).toString(), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("Archives dir")).toString(),
            m_folders.documents + QStringLiteral("Service Archives"));
        QCOMPARE(raw.value(QStringLiteral("Serv. orders dir")).toString(),
            m_folders.documents + QStringLiteral("Service orders"));
        QCOMPARE(raw.value(QStringLiteral("Logo")).toString(), QStringLiteral("0"));
        QCOMPARE(raw.value(QStringLiteral("Logo align left")).toString(), QStringLiteral("0"));
        // Presence is tested separately because value() also gives an empty string for a key that
        // is not there; the next comparison alone would pass without the entry.
        QVERIFY(raw.contains(QStringLiteral("Self Advertising")));
        QCOMPARE(raw.value(QStringLiteral("Self Advertising")).toString(), QString());
        // The default key is used without being written out, so loading must not add this entry.
        QVERIFY(!raw.contains(QStringLiteral("Database key")));
        // Qt keeps one hex digit per class of user: ReadGroup is 0x0040 and ReadOther 0x0004. A
        // file readable by everybody would leave 0x0044 under the mask 0x0077, while one open to
        // its owner only leaves 0.
        const QFile::Permissions mode = QFileInfo(store.filePath()).permissions();
        QVERIFY(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(int(mode & 0x0077), 0); // nothing for the group or others

        QVERIFY(s.chkArchAuto);
        QVERIFY(!s.chkArchTime);
        QCOMPARE(s.cmbMin, 1);
        // The interval is 0 while timed archiving is off, even though cmbMin holds 1.
        QCOMPARE(s.archiveIntervalMinutes(), 0);
        QVERIFY(!s.chkPrintLogo);
        // The fourth argument of load() is put straight before the file name, so it has to end in
        // a separator.
        QCOMPARE(s.logoPath, QStringLiteral("/data/logo.jpg"));
        QCOMPARE(s.eShopName, QString());
        // The two blanks in a row are where the shop name goes; it is empty here. With an empty
        // distributor name the caption ends at the version.
        QCOMPARE(s.caption, QStringLiteral("Mагазин  - ver. 1.32.30"));
    }

    // Values the operator or an older version wrote are read, not replaced.
    void existingValuesAreKept()
    {
        const QString path = freshIni();
        // Spaces in key names are written as %20, the INI escape of QSettings. The letter case
        // differs on purpose from the names the program asks for, so each lookup below has to
        // ignore case.
        writeText(path,
            "[General]\nLOGO=1\nauto%20archive%20on%20time=1\nTIME%20INTERVAL=2\nSelf%20Advertising=<b>Ремонт</b>\n");
        SettingsStore store(path);
        QVERIFY(store.boolean(QStringLiteral("Logo")));
        QVERIFY(store.contains(QStringLiteral("logo")));
        QCOMPARE(store.integer(QStringLiteral("Time Interval")), 2);

        const QString dbPath = Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn());
        Database db;
        db.open(dbPath, DatabaseKey::builtIn());
        const CurrentSettings s = CurrentSettings::load(db, store, m_folders, QString(), QString());
        QVERIFY(s.chkPrintLogo);
        QVERIFY(s.chkArchTime);
        // The stored number is not a count of minutes: with timed archiving on, a Time Interval of
        // 2 gives 60.
        QCOMPARE(s.archiveIntervalMinutes(), 60);
        QCOMPARE(s.advMemo, QStringLiteral("<b>Ремонт</b>"));

        // One value, whatever case it is written in: no second entry appears.
        store.setBoolean(QStringLiteral("Logo"), false);
        // Needs a reader that tells LOGO from Logo, as QSettings does for INI files outside
        // Windows. The new value must land in the entry already there, under its old spelling; a
        // second entry would leave two values for one setting.
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("LOGO")).toString(), QStringLiteral("0"));
        QVERIFY(!raw.contains(QStringLiteral("Logo")));
        QCOMPARE(raw.allKeys().filter(QStringLiteral("logo"), Qt::CaseInsensitive).size(), 2); // LOGO, Logo align left
    }

    void shopRecordFeedsTheSettings()
    {
        const QString dbPath = Fixtures::makeDatabase(m_dir.path(), DatabaseKey::builtIn());
        Database db;
        db.open(dbPath, DatabaseKey::builtIn());
        // Shop and firm have different names and different addresses, so a mix-up between ShopAddr
        // and FirmAddr would show in the comparisons below.
        db.insert(QStringLiteral("Shop"),
            { { QStringLiteral("Shop"), QStringLiteral("Техномаг") },
                { QStringLiteral("ShopAddr"), QStringLiteral("гр. Русе, ул. Борисова 5") },
                { QStringLiteral("Firm"), QStringLiteral("Техномаг ЕООД") },
                { QStringLiteral("FirmAddr"), QStringLiteral("гр. Русе") },
                { QStringLiteral("MOL"), QStringLiteral("Петър Петров") },
                { QStringLiteral("Bulstat"), QStringLiteral("123456789") },
                { QStringLiteral("Vat"), QStringLiteral("BG123456789") }, { QStringLiteral("DDS"), true } });
        SettingsStore store(freshIni());
        // The last argument is the distributor name; when it is not empty, it is added to the end
        // of the caption.
        const CurrentSettings s
            = CurrentSettings::load(db, store, m_folders, QString(), QStringLiteral("Сервиз Север"));
        QCOMPARE(s.eShopName, QStringLiteral("Техномаг"));
        QCOMPARE(s.eShopAdres, QStringLiteral("гр. Русе, ул. Борисова 5"));
        QCOMPARE(s.eFirm, QStringLiteral("Техномаг ЕООД"));
        QCOMPARE(s.eAdres, QStringLiteral("гр. Русе"));
        QCOMPARE(s.eMol, QStringLiteral("Петър Петров"));
        QCOMPARE(s.eBul, QStringLiteral("123456789"));
        QCOMPARE(s.eVat, QStringLiteral("BG123456789"));
        QVERIFY(s.chkDDS);
        // The caption opens with a Latin M.
        QCOMPARE(s.caption, QStringLiteral("Mагазин Техномаг - ver. 1.32.30 - дистрибуция Сервиз Север"));
        // A Cyrillic М (U+041C) looks the same as the Latin one (U+004D), so the code unit is
        // compared as well. This still catches a change if somebody retypes the expected text
        // above.
        QCOMPARE(s.caption.at(0).unicode(), u'M');
    }

    // A Shop table from an old file without some fields loads them empty.
    void missingShopFieldsLoadEmpty()
    {
        // Any earlier file is removed first, because CREATE TABLE fails when the table already
        // exists. The table gets only id and Shop, so the other shop fields have no column to be
        // read from.
        const QString path = m_dir.filePath(QStringLiteral("old-shop.mdb"));
        QFile::remove(path);
        Database db;
        db.open(path, DatabaseKey::builtIn(), true);
        db.exec(QStringLiteral("CREATE TABLE Shop (id INTEGER, Shop VARCHAR(30))"));
        db.exec(QStringLiteral("INSERT INTO Shop VALUES (1, 'Стар')"));
        SettingsStore store(freshIni());
        const CurrentSettings s = CurrentSettings::load(db, store, m_folders, QString(), QString());
        QCOMPARE(s.eShopName, QStringLiteral("Стар"));
        QCOMPARE(s.eVat, QString());
        QVERIFY(!s.chkDDS);
    }

    void motherServiceKey()
    {
        // A file that is not there is an ordinary result, reported through present. The last check
        // of this test comes back to the same path to see that the read left no file behind.
        QVERIFY(!MotherService::read(m_dir.filePath(QStringLiteral("none.ini"))).present);
        const QString path = m_dir.filePath(QStringLiteral("mother.ini"));
        // The keys mix lower, upper and capitalised spelling, and all four must still be found.
        // The text is written as UTF-8.
        writeText(path,
            QStringLiteral(
                "[General]\nservice=Сервиз Север\ne-mail=sever@example.bg\nADDRESS=гр. Варна\nContact=Иван Иванов\n")
                .toUtf8());
        const MotherService m = MotherService::read(path);
        QVERIFY(m.present);
        QCOMPARE(m.name, QStringLiteral("Сервиз Север"));
        QCOMPARE(m.email, QStringLiteral("sever@example.bg"));
        QCOMPARE(m.address, QStringLiteral("гр. Варна"));
        QCOMPARE(m.contact, QStringLiteral("Иван Иванов"));
        QVERIFY2(!QFileInfo::exists(m_dir.filePath(QStringLiteral("none.ini"))), "reading must not create the key");
    }

    // Values holding commas are one text each, as the distributor wrote them,
    // whether written bare or quoted.
    void motherServiceValuesWithCommas_data()
    {
        // Qt Test pairs this slot with the test of the same name without _data and runs that test
        // once per row. QFETCH finds a column by its name and type, so both must match there.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("address");
        // QSettings would split a bare value at its commas into a string list, and toString() on
        // such a list gives an empty string. The address must come back whole.
        QTest::newRow("bare") << QByteArray("Address=гр. Варна, ул. Шипка 1, ет. 2") << "гр. Варна, ул. Шипка 1, ет. 2";
        // In the file this reads address = "... \"Шипка\" 1". The outer quotes and the blanks
        // around the equals sign are dropped, and each \" becomes a plain quote.
        QTest::newRow("quoted") << QByteArray("address = \"гр. Варна, ул. \\\"Шипка\\\" 1\"")
                                << "гр. Варна, ул. \"Шипка\" 1";
        QTest::newRow("no blanks") << QByteArray("ADDRESS=Варна,Шипка 1") << "Варна,Шипка 1";
    }

    void motherServiceValuesWithCommas()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, address);
        const QString path = m_dir.filePath(QStringLiteral("mother-commas.ini"));
        // The row's line goes into [General], after a comment line. The Address=x under [Other]
        // comes later in the file, so a reader that ignored groups would return x.
        writeText(path,
            "; written by the distributor\n[General]\nService=Сервиз Север, ООД\n" + line
                + "\ncontact=Иван\n\n[Other]\nAddress=x\n");
        const MotherService m = MotherService::read(path);
        QCOMPARE(m.name, QStringLiteral("Сервиз Север, ООД"));
        QCOMPARE(m.address, address);
        QCOMPARE(m.contact, QStringLiteral("Иван"));
    }

    void keptValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("kept");
        // The second column is the result expected of keepString(). A missing folder is no
        // obstacle, as the store has to create it; the last two rows put something in the way that
        // makes the path impossible to write.
        QTest::newRow("a plain file") << "file" << true;
        QTest::newRow("a new file in a new folder") << "new folder" << true;
        QTest::newRow("its folder is a file") << "parent" << false;
        QTest::newRow("a folder in place of the file") << "folder" << false;
    }

    // A value that must not be lost is written, synced and read back from
    // the disk; a store that cannot take it says so, also to root (for whom
    // no file mode refuses a write).
    void keptValues()
    {
        QFETCH(QString, kind);
        QFETCH(bool, kept);
        // Each row works in a numbered folder of its own, so a file left by one row cannot make
        // the next one pass.
        const QString base = m_dir.filePath(QStringLiteral("kept %1/").arg(++m_case));
        QVERIFY(QDir().mkpath(base));
        QString path = base + QStringLiteral("key.ini");
        if (kind == QLatin1String("new folder"))
            path = base + QStringLiteral("not yet/key.ini");
        else if (kind == QLatin1String("parent")) {
            writeText(base + QStringLiteral("a file"), "x");
            path = base + QStringLiteral("a file/key.ini");
        } else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        {
            // The block ends the store's life before the file is read again below, so that last
            // check depends on the disk alone.
            SettingsStore store(path);
            QCOMPARE(store.keepString(QStringLiteral("Last issued invoice number"), QStringLiteral("57")), kept);
            // What this run wrote is known to it either way.
            QCOMPARE(store.string(QStringLiteral("last issued invoice number")), QStringLiteral("57"));
            // After a failed write string() still answers 57 while stringOnDisk() is empty. Only
            // the result of keepString() or a read from the disk shows that the value was not
            // stored.
            QCOMPARE(store.stringOnDisk(QStringLiteral("LAST ISSUED INVOICE NUMBER")),
                kept ? QStringLiteral("57") : QString());
        }
        if (kept)
            QCOMPARE(
                QSettings(path, QSettings::IniFormat).value(QStringLiteral("Last issued invoice number")).toString(),
                QStringLiteral("57"));
    }

    // A value written by hand in another letter case, in [General] or before
    // any group, is the same value; one of another group is not.
    void valueOnDiskWrittenByHand()
    {
        const QString path = freshIni();
        // The 99 is spelled exactly as asked for and stands last, yet 64 must win because its
        // group is [General]. Logo stands before any group and counts as part of [General].
        writeText(path,
            "Logo=1\n[General]\nLAST%20ISSUED%20INVOICE%20NUMBER = \"64\"\n[sprInvoices]\n"
            "Last%20issued%20invoice%20number=99\n");
        SettingsStore store(path);
        QCOMPARE(store.stringOnDisk(QStringLiteral("Last issued invoice number")), QStringLiteral("64"));
        QCOMPARE(store.stringOnDisk(QStringLiteral("logo")), QStringLiteral("1"));
        // A key that is nowhere in the file gives an empty string, the same answer as for a file
        // that cannot be read.
        QCOMPARE(store.stringOnDisk(QStringLiteral("Archives dir")), QString());
    }

    void databaseKeySetting()
    {
        SettingsStore store(freshIni());
        // A store without the entry falls back to the built-in key. Once the entry is set, in
        // whatever letter case, its UTF-8 bytes are used instead.
        QCOMPARE(DatabaseKey::from(store), DatabaseKey::builtIn());
        store.setString(QStringLiteral("database KEY"), QStringLiteral("другой ключ"));
        QCOMPARE(DatabaseKey::from(store), QStringLiteral("другой ключ").toUtf8());
    }

    void foldersKeepTrailingSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without") << "/home/u/Data"
                                 << "/home/u/Data/";
        QTest::newRow("with") << "/home/u/Data/"
                              << "/home/u/Data/";
        // An empty folder must stay empty: with a separator added it would become "/", the root of
        // the file system.
        QTest::newRow("empty") << ""
                               << "";
    }

    void foldersKeepTrailingSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(Folders::withSeparator(folder), expected);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
