#include "ArchiveTestKit.h"
#include "Fixtures.h"
#include "archive/ArchiveRules.h"
#include "archive/DataReset.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoiceRecord.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ArchiveTestKit;
using Group = DataReset::Group;
using Counts = QMap<QString, int>;

// Lets a list of groups be stored as a value in the test data table and fetched back by QFETCH.
Q_DECLARE_METATYPE(QList<DataReset::Group>)

namespace {

// Every table a reset may touch and those it must never touch.
const QStringList AllTables = { "Services", "serv_orders", "Payments", "SndHand", "Marka", "Models", "FactData",
    "FactStocks", "Clients", "NewBank", "Shop" };

} // namespace

// The deleting itself on a real database, the counts read back by the
// independent sqlcipher tool; the archive made first, read back by unzip.
class TestDataReset : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;
    QString m_archives;
    QString m_work;
    QString m_database;
    QByteArray m_key = DatabaseKey::builtIn();
    // One connection object is reused by all tests: init opens it on the new file and cleanup
    // closes it.
    Database m_db;

    // Two or three rows in every table, the own service among the services.
    void fill()
    {
        // The own service has id 0 and is added only if the new database lacks it, since a second
        // row with that id could clash. With 7 and 8 this makes three services, of which a reset
        // may delete two.
        if (m_db.scalar("SELECT count(*) FROM Services WHERE id = 0").toInt() == 0)
            m_db.insert("Services", { { "id", 0 }, { "Name", QStringLiteral("Собствен сервиз") } });
        m_db.insert("Services", { { "id", 7 }, { "Name", QStringLiteral("Електрон ООД") } });
        m_db.insert("Services", { { "id", 8 }, { "Name", QStringLiteral("Сервиз Изток") } });
        for (int i = 1; i <= 2; ++i) {
            m_db.insert("serv_orders", { { "idPor", i }, { "ClientNames", QStringLiteral("Иван Петров") } });
            m_db.insert("Payments", { { "idDost", 7 }, { "Suma", 12.5 * i }, { "Data", "2026-12-01" } });
            m_db.insert("SndHand", { { "DogNo", i }, { "Art", QStringLiteral("Телевизор") } });
            m_db.insert("Marka", { { "Marka", QStringLiteral("МАРКА %1").arg(i) } });
            m_db.insert("FactData",
                { { "idFact", i }, { "FactNo", InvoiceNumbering::padded(i) }, { "idType", 0 }, { "data", "2026-12-01" },
                    { "endSum", 10.0 } });
            m_db.insert("Clients", { { "Name", QStringLiteral("Клиент %1").arg(i) } });
        }
        // Integer division spreads the three invoice lines: i = 1 and 2 give invoice 1, i = 3
        // gives invoice 2. Three rows here against two elsewhere also help to expose counts mixed
        // up between tables.
        for (int i = 1; i <= 3; ++i) {
            m_db.insert("Models", { { "idMarka", 1 }, { "Model", QStringLiteral("Модел %1").arg(i) } });
            m_db.insert("FactStocks",
                { { "idFact", 1 + i / 3 }, { "FactNo", InvoiceNumbering::padded(1 + i / 3) },
                    { "Stooka", QStringLiteral("Ремонт") }, { "Amnt", 1.0 }, { "EUPrice", 10.0 } });
        }
        m_db.insert("NewBank", { { "Bank", QStringLiteral("Банка") }, { "IBAN", "BG80BNBG96611020345678" } });
        // Guarded like the own service: the new database may already hold the shop's record.
        if (m_db.scalar("SELECT count(*) FROM Shop").toInt() == 0)
            m_db.insert("Shop", { { "id", 1 }, { "Shop", QStringLiteral("Техномаг") } });
    }

    // Row counts of every table, read by the independent tool.
    Counts counts(const QString &file)
    {
        // One SELECT per table goes out in a single script, so line i of the output belongs to
        // table i of AllTables.
        QString script;
        for (const QString &table : AllTables)
            script += QStringLiteral("SELECT count(*) FROM \"%1\";").arg(table);
        const QStringList lines = Fixtures::sqlcipher(file, m_key, script).split('\n', Qt::SkipEmptyParts);
        Counts result;
        // If the tool prints fewer lines than expected, the remaining tables are left out of the
        // map and read as 0 through value(). The check for rows before a reset catches that.
        for (qsizetype i = 0; i < AllTables.size() && i < lines.size(); ++i)
            result.insert(AllTables.at(i), lines.at(i).toInt());
        return result;
    }

    // The live database. Work in a transaction that is not yet committed would not show here, as
    // the tool reads through a connection of its own.
    Counts counts() { return counts(m_database); }

    // The database's own mark, read by the independent tool.
    QString storedMark() { return Fixtures::sqlcipher(m_database, m_key, "SELECT idFact FROM FactIssued;").trimmed(); }

    // An invoice recorded as the editor records it: header, line and both marks.
    bool record(SettingsStore *store, qlonglong number)
    {
        InvoiceDocument document(true, QDate(2026, 12, 10));
        InvoiceLine line;
        line.item = QStringLiteral("Ремонт");
        line.unit = QStringLiteral("бр.");
        line.price = 20;
        line.quantity = 1;
        document.post(line, false);
        document.number = number;
        document.recipient = { QStringLiteral("Клиент ООД"), QStringLiteral("Пловдив"), QStringLiteral("123456789"),
            QStringLiteral("Мария Иванова"), QStringLiteral("BG123456789") };
        const bool kept = InvoiceRecord::record(m_db, store, document);
        return kept && document.number == number;
    }

private slots:
    // Runs before every test function and every data row, so a reset in one row leaves the next
    // with full tables.
    void init()
    {
        m_data = Fixtures::freshFolder(m_dir.path(), "data");
        m_archives = Fixtures::freshFolder(m_dir.path(), "archives");
        m_work = Fixtures::freshFolder(m_dir.path(), "work");
        m_database = Fixtures::makeDatabase(m_data, m_key);
        m_db.open(m_database, m_key);
        fill();
    }

    // Runs after every row, also when a check has failed, so the next init never replaces the file
    // under an open connection.
    void cleanup() { m_db.close(); }

    // Each row pairs the chosen groups with exactly the tables they may empty; any table of
    // AllTables missing from the second list must keep its rows.
    void groups_data()
    {
        QTest::addColumn<QList<Group>>("chosen");
        QTest::addColumn<QStringList>("emptied");
        QTest::newRow("external services") << QList<Group> { Group::Services } << QStringList { "Services" };
        QTest::newRow("service orders") << QList<Group> { Group::Orders } << QStringList { "serv_orders" };
        QTest::newRow("payments to services") << QList<Group> { Group::Payments } << QStringList { "Payments" };
        QTest::newRow("second-hand devices") << QList<Group> { Group::SecondHand } << QStringList { "SndHand" };
        QTest::newRow("brands and models") << QList<Group> { Group::Catalogue } << QStringList { "Marka", "Models" };
        QTest::newRow("invoices") << QList<Group> { Group::Invoices } << QStringList { "FactData", "FactStocks" };
        // The groups are given in reverse here, to show that the result does not depend on the
        // order in which they were chosen.
        QTest::newRow("all together") << QList<Group> { Group::Invoices, Group::Catalogue, Group::SecondHand,
            Group::Payments, Group::Orders, Group::Services }
                                      << QStringList { "Services", "serv_orders", "Payments", "SndHand", "Marka",
                                             "Models", "FactData", "FactStocks" };
    }

    // Each group empties its own tables and nothing else; the own service
    // stays; clients, bank accounts and the shop's record are never touched.
    void groups()
    {
        QFETCH(QList<Group>, chosen);
        QFETCH(QStringList, emptied);
        const Counts before = counts();
        // A table that was empty from the start would pass both as emptied and as untouched, so
        // every one must hold rows first.
        for (const QString &table : AllTables)
            QVERIFY2(before.value(table) > 0, qPrintable(table));

        DataReset::run(m_db, chosen, nullptr);

        const Counts after = counts();
        for (const QString &table : AllTables) {
            // Three outcomes: a table outside the list keeps its count, Services falls from 3 to 1
            // because the own service stays, and the others fall to 0, Models from 3 for example.
            const int expected = !emptied.contains(table) ? before.value(table) : table == "Services" ? 1 : 0;
            QVERIFY2(after.value(table) == expected,
                qPrintable(QStringLiteral("%1: %2 rows").arg(table).arg(after.value(table))));
        }
        // The count alone would not tell which service was left; it must be the one with id 0.
        if (emptied.contains("Services"))
            QCOMPARE(Fixtures::sqlcipher(m_database, m_key, "SELECT id FROM Services;").trimmed(), QString("0"));
        QVERIFY(!m_db.inTransaction());
    }

    // The groups go in their fixed order, each status said before its rows
    // go; a table without rows is passed over without a word to the bar.
    void orderAndProgress()
    {
        // Emptied beforehand, so that its group is announced and finished without a table step in
        // between.
        m_db.exec("DELETE FROM Payments");
        QStringList seen;
        DataReset::Listener listener;
        // statusText builds the status from these captions: the first letter becomes small and the
        // space at the end of the invoices caption goes. The catalogue is the exception, with
        // wording of its own instead of its caption.
        const QMap<Group, QString> captions = { { Group::Services, "Външни сервизи" },
            { Group::Orders, "Сервизни поръчки" }, { Group::Payments, "Финанси към външни сервизи" },
            { Group::Catalogue, "Артикули и марки на уредите за ремонт и втора употреба" },
            { Group::Invoices, "Фактури " } };
        listener.groupStarted = [&](Group group) { seen << DataReset::statusText(group, captions.value(group)); };
        // The count is asked for again inside the callback: the announced rows must still be there
        // when the table starts and be gone when it is reported empty. For Services that is 2 and
        // not 3, as the own service is not counted for deletion.
        listener.tableStarted = [&](const QString &table, qlonglong rows) {
            seen << QStringLiteral("%1 %2").arg(table).arg(rows);
            QCOMPARE(DataReset::rowsToDelete(m_db, table), rows);
        };
        listener.tableEmptied = [&](const QString &table) {
            seen << table + " 0";
            QCOMPARE(DataReset::rowsToDelete(m_db, table), 0);
        };
        listener.groupDone = [&](Group) { seen << "done"; };
        // The list is deliberately out of order; the expected sequence begins with the services
        // and ends with the invoices.
        DataReset::run(m_db, { Group::Invoices, Group::Payments, Group::Catalogue, Group::Orders, Group::Services },
            nullptr, listener);
        QCOMPARE(seen,
            QStringList({ "Изтриване на външни сервизи", "Services 2", "Services 0", "done",
                "Изтриване на сервизни поръчки", "serv_orders 2", "serv_orders 0", "done",
                "Изтриване на финанси към външни сервизи", "done", // already empty
                "Изтриване на марки и модели на уредите", "Marka 2", "Marka 0", "Models 3", "Models 0", "done",
                "Изтриване на фактури", "FactData 2", "FactData 0", "FactStocks 3", "FactStocks 0", "done" }));
    }

    // The engine refuses a step half-way (here a trigger on the fourth table
    // of the work): every table stays as it was, those emptied before too.
    void errorHalfWayChangesNothing()
    {
        // ABORT undoes only the statement that hit the trigger and leaves the transaction open, so
        // the three tables emptied before it come back only if the reset rolls back itself. The
        // trigger fires per deleted row, which is why SndHand must not be empty.
        m_db.exec("CREATE TRIGGER refuse BEFORE DELETE ON SndHand BEGIN SELECT RAISE(ABORT, 'диска е пълен'); END");
        const Counts before = counts();
        QStringList emptied;
        DataReset::Listener listener;
        listener.tableEmptied = [&](const QString &table) { emptied << table; };
        // The engine's own text has to reach the caller inside the StoreError, since it is what
        // explains the failure.
        try {
            DataReset::run(m_db, DataReset::order(), nullptr, listener);
            QFAIL("the reset went through");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("диска е пълен")), qPrintable(e.message()));
        }
        // The callback fires before the commit, so these three names are reported although their
        // rows are back in the end. A listener must not take an emptied table as final until the
        // whole run has returned.
        QCOMPARE(emptied, QStringList({ "Services", "serv_orders", "Payments" }));
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(counts(), before);
    }

    // Years of orders go in slices, each telling the rows still to go, and
    // still all or nothing: a refusal after many slices leaves every row.
    void largeTablesInSlices()
    {
        m_db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 300999) "
                                 "INSERT INTO serv_orders (idPor, ClientNames) SELECT i, 'Иван ' || i FROM n"));
        const qlonglong rows = DataReset::rowsToDelete(m_db, QStringLiteral("serv_orders"));
        QVERIFY(rows > 300000);
        QList<qlonglong> remaining;
        DataReset::Listener listener;
        listener.sliceDone = [&](const QString &table, qlonglong left) {
            if (table == QLatin1String("serv_orders"))
                remaining << left;
        };
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Payments BEGIN "
                                 "SELECT RAISE(ABORT, 'отказ'); END"));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, DataReset::run(m_db, { Group::Orders, Group::Payments }, nullptr, listener));
        QVERIFY2(remaining.size() >= 2, qPrintable(QString::number(remaining.size())));
        QCOMPARE(remaining.last(), 0);
        QVERIFY(std::is_sorted(remaining.rbegin(), remaining.rend()));
        QCOMPARE(DataReset::rowsToDelete(m_db, QStringLiteral("serv_orders")), rows);

        m_db.exec(QStringLiteral("DROP TRIGGER refuse"));
        remaining.clear();
        DataReset::run(m_db, { Group::Orders }, nullptr, listener);
        QVERIFY(remaining.size() >= 2);
        QCOMPARE(DataReset::rowsToDelete(m_db, QStringLiteral("serv_orders")), 0);
    }

    // In the second row no mark is raised while the invoices are added, so the reset itself has to
    // save the highest number before deleting them.
    void numberingGoesOnAfterInvoices_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("numbers marked as they were issued") << true;
        QTest::newRow("numbers stored before the mark was kept") << false;
    }

    // The numbers go on above the last one issued, not from 1: the mark of
    // the settings outlives the invoices.
    void numberingGoesOnAfterInvoices()
    {
        QFETCH(bool, marked);
        SettingsStore store(m_dir.filePath("numbering.ini"));
        // The settings file lies in the directory shared by both data rows, so the mark left by
        // the first row must be cleared, or the second would pass because of it.
        store.setString(InvoiceNumbering::markKey, QString());
        for (const qlonglong number : { 41, 42, 43 }) {
            m_db.insert("FactData",
                { { "idFact", number }, { "FactNo", InvoiceNumbering::padded(number) }, { "idType", 0 },
                    { "data", "2026-12-10" }, { "endSum", 20.0 } });
            m_db.insert("FactStocks",
                { { "idFact", number }, { "FactNo", InvoiceNumbering::padded(number) },
                    { "Stooka", QStringLiteral("Ремонт") }, { "Amnt", 1.0 }, { "EUPrice", 20.0 } });
            if (marked)
                InvoiceNumbering::raiseMark(&store, number);
        }
        // Before the reset both rows agree: 43 is the highest number, whether it comes from the
        // mark or from the stored invoices.
        QCOMPARE(InvoiceNumbering::next(m_db, &store), std::optional<qlonglong>(44));

        // The store is passed here, unlike in the other resets, because the mark is kept in it.
        DataReset::run(m_db, { Group::Invoices }, &store);

        QCOMPARE(counts().value("FactData"), 0);
        // With no invoices left the database alone would give 0, so the 44 that follows can come
        // only from the mark. The database now counts as behind the settings, 0 against 43.
        QCOMPARE(InvoiceNumbering::highestStored(m_db), 0);
        QCOMPARE(InvoiceNumbering::next(m_db, &store), std::optional<qlonglong>(44));
        QVERIFY(InvoiceNumbering::databaseBehind(m_db, &store));
        // Read back from the file, as the next run of the program finds it.
        store.sync();
        QCOMPARE(QSettings(store.filePath(), QSettings::IniFormat).value(InvoiceNumbering::markKey).toString(),
            QStringLiteral("43"));
    }

    // A new computer, a new user or a reinstall: the settings file is gone
    // after the reset. The database's own mark still knows every number
    // issued, so the next one is above them and no starting number is asked.
    void numbersAboveEveryIssuedWithoutTheSettings()
    {
        m_db.exec("DELETE FROM FactStocks");
        m_db.exec("DELETE FROM FactData");
        {
            SettingsStore store(m_dir.filePath("lost.ini"));
            for (const qlonglong number : { 41, 42, 43 })
                QVERIFY(record(&store, number));
            DataReset::run(m_db, { Group::Invoices }, &store);
        }
        QVERIFY(QFile::remove(m_dir.filePath("lost.ini")));
        QCOMPARE(counts().value("FactData"), 0);
        QCOMPARE(storedMark(), QStringLiteral("43"));

        SettingsStore fresh(m_dir.filePath("new user.ini"));
        QCOMPARE(InvoiceNumbering::mark(&fresh), 0);
        QCOMPARE(InvoiceNumbering::next(m_db, &fresh), std::optional<qlonglong>(44));
        // Had the dialog been shown, no earlier number would pass it.
        const qlonglong last = InvoiceNumbering::lastIssued(m_db, &fresh);
        for (const char *earlier : { "1", "42", "43" })
            QVERIFY2(!InvoiceNumbering::startingNumber(QString::fromLatin1(earlier), last), earlier);
        QCOMPARE(InvoiceNumbering::startingNumber("44", last), std::optional<qlonglong>(44));
        QVERIFY(InvoiceNumbering::databaseBehind(m_db, &fresh));
    }

    void unwritableSettingsRefuse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("its folder is a file") << "parent";
        QTest::newRow("a folder in place of the file") << "folder";
    }

    // Settings that cannot be written (made so that root cannot write them
    // either: the tests run as root in CI): the invoices do not go, nothing
    // else of the same reset does, and the operator learns why. Groups
    // without invoices need no mark and still go.
    void unwritableSettingsRefuse()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == "parent") {
            QVERIFY(Fixtures::writeFile(m_dir.filePath("plain file"), "x"));
            path = m_dir.filePath("plain file/settings.ini");
        } else {
            path = m_dir.filePath("in place.ini");
            QVERIFY(QDir().mkpath(path));
        }
        SettingsStore store(path);
        QVERIFY2(!store.keepString("probe", "1"), "the settings still take writes");
        for (const qlonglong number : { 41, 42, 43 })
            QVERIFY(!record(&store, number)); // recorded, the settings' mark not kept
        QCOMPARE(storedMark(), QStringLiteral("43"));
        const Counts before = counts();

        const QString refusal = QStringLiteral("Номерът на последната издадена фактура № 0000000043 не може да бъде "
                                               "записан в настройките: %1.\rДанните не са изтрити.")
                                    .arg(path);
        QCOMPARE(DataReset::keepInvoiceMark(m_db, &store), refusal);
        try {
            DataReset::run(m_db, { Group::Orders, Group::Invoices }, &store);
            QFAIL("the invoices went without their mark");
        } catch (const DataReset::MarkNotKept &e) {
            QCOMPARE(e.message(), refusal);
        }
        QVERIFY(!m_db.inTransaction());
        QCOMPARE(counts(), before);
        QCOMPARE(storedMark(), QStringLiteral("43"));

        DataReset::run(m_db, { Group::Orders }, &store);
        QCOMPARE(counts().value("serv_orders"), 0);
        QCOMPARE(counts().value("FactData"), before.value("FactData"));
    }

    // The reset raises the database's mark to the highest number stored, in
    // its own transaction: rolled back with everything else on an error.
    void storedMarkGoesWithTheTransaction()
    {
        QCOMPARE(storedMark(), QString());
        m_db.exec("CREATE TRIGGER refuse BEFORE DELETE ON FactStocks BEGIN SELECT RAISE(ABORT, 'диска е пълен'); END");
        QVERIFY_THROWS_EXCEPTION(StoreError, DataReset::run(m_db, { Group::Invoices }, nullptr));
        QCOMPARE(storedMark(), QString());
        m_db.exec("DROP TRIGGER refuse");
        DataReset::run(m_db, { Group::Invoices }, nullptr);
        QCOMPARE(storedMark(), QStringLiteral("2"));
        QCOMPARE(InvoiceNumbering::next(m_db, nullptr), std::optional<qlonglong>(3));
    }

    // The archive before a reset holds the data as it was; a second one in
    // the same minute takes a name of its own and leaves the first alone.
    void archiveFirst()
    {
        // File names carry the time to the minute, so the two moments, 19:40:12 and 19:40:42, ask
        // for the same name and the second archive gets " (2)" added.
        const AutoArchive::Place place { m_archives, m_work, m_key };
        const QDateTime now(QDate(2026, 12, 16), QTime(19, 40, 12));
        QList<int> percents;
        const DataReset::Archive first
            = DataReset::archiveFirst(m_db, place, now, [&](const QString &, int percent) { percents << percent; });
        QVERIFY2(first.made, qPrintable(first.reason));
        QCOMPARE(first.path, m_archives + QStringLiteral("преди нулиране 2026.12.16 19-40.srv"));
        QVERIFY(!percents.isEmpty());
        // The bytes are kept now to prove later that the second archive did not write over the
        // first.
        const QByteArray firstBytes = Fixtures::readFile(first.path);

        // With every group emptied between the two archives, an overwritten first archive would
        // have lost the data for good.
        DataReset::run(m_db, DataReset::order(), nullptr);
        const DataReset::Archive second = DataReset::archiveFirst(m_db, place, now.addSecs(30));
        QVERIFY2(second.made, qPrintable(second.reason));
        QCOMPARE(second.path, m_archives + QStringLiteral("преди нулиране 2026.12.16 19-40 (2).srv"));
        QCOMPARE(Fixtures::readFile(first.path), firstBytes);

        const QJsonObject archive = readArchive(first.path);
        QVERIFY(archive.value("ok").toBool());
        QCOMPARE(archive.value("comment").toString(), QStringLiteral("Service bases"));
        const QString unpacked = Fixtures::freshFolder(m_dir.path(), "unpacked");
        // Only the database is unpacked, then opened with the same key as the live one. The counts
        // are those left by fill: three services, three invoice lines and three models.
        QProcess unzip;
        unzip.start("unzip", { "-q", first.path, "shop.mdb", "-d", unpacked });
        QVERIFY(unzip.waitForFinished(30000));
        QCOMPARE(unzip.exitCode(), 0);
        const Counts kept = counts(unpacked + "shop.mdb");
        QCOMPARE(kept.value("Services"), 3);
        QCOMPARE(kept.value("FactStocks"), 3);
        QCOMPARE(kept.value("Models"), 3);
    }

    // Two refusals, each with its own reason: a folder that can't be created because a plain file
    // is in the way, and a transaction that is still open.
    void archiveRefused()
    {
        QVERIFY(Fixtures::writeFile(m_archives + "file", "x"));
        const DataReset::Archive archive
            = DataReset::archiveFirst(m_db, { m_archives + "file/sub/", m_work, m_key }, QDateTime::currentDateTime());
        QVERIFY(!archive.made);
        QCOMPARE(archive.reason, QStringLiteral("няма папка за архиви"));

        m_db.begin();
        const DataReset::Archive busy
            = DataReset::archiveFirst(m_db, { m_archives, m_work, m_key }, QDateTime::currentDateTime());
        // Rolled back before the checks, because a failed check returns at once and would leave
        // the transaction open.
        m_db.rollback();
        QVERIFY(!busy.made);
        QCOMPARE(busy.reason, QStringLiteral("незавършен запис в базата"));
        // Neither refusal may leave a partial archive behind; the file written at the start is all
        // there is.
        QCOMPARE(QDir(m_archives).entryList(QDir::Files), QStringList({ "file" }));
    }

    // The cleanup of old dated archives counts and deletes only "20*.srv":
    // the archives made before a reset stay however many there are.
    void cleanupLeavesResetArchives()
    {
        // Names are precise to the minute, so steps of an hour keep them all different, and 08-00
        // on the first day is the oldest.
        const QDateTime first(QDate(2026, 1, 1), QTime(8, 0));
        for (int i = 0; i < ArchiveRules::KeptByDate + 1; ++i) {
            QVERIFY(Fixtures::writeFile(m_archives + ArchiveRules::datedName(first.addSecs(i * 3600)), "x"));
            QVERIFY(Fixtures::writeFile(m_archives + ArchiveRules::beforeResetName(first.addSecs(i * 3600)), "x"));
        }
        // Both kinds are one over the limit, yet a single dated archive goes. With a limit of 50,
        // that leaves 50 dated and 51 reset archives, 101 in all.
        QCOMPARE(ArchiveRules::removeOldArchives(m_archives), QStringList({ "2026.01.01 08-00.srv" }));
        const QStringList left = QDir(m_archives).entryList(QDir::Files);
        QCOMPARE(left.size(), 2 * ArchiveRules::KeptByDate + 1);
        QCOMPARE(left.filter(QStringLiteral("преди нулиране ")).size(), ArchiveRules::KeptByDate + 1);
    }
};

QTEST_GUILESS_MAIN(TestDataReset)
#include "test_data_reset.moc"
