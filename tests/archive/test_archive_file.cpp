/*
 * Archives, restores and snapshots real files in a temporary folder, then checks the outcome from
 * outside with Python's zip module, the sqlcipher tool and file hashes. init() builds a fresh data
 * folder, archive folder and work folder before a test runs. The common path goes from
 * ArchiveRules::fileList through FileIdentity::of to ArchiveWriter::write, and back through
 * ArchiveRestore::run into the data folder. Folder pictures taken before and after show what a
 * restore changed. Where a test changes the database before archiving it as a plain file, it
 * closes the database first and opens it again afterwards; the snapshot and automatic archive
 * tests work on an open one.
 */
#include "ArchiveTestKit.h"
#include "Fixtures.h"
#include "archive/ArchiveRestore.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveStatus.h"
#include "archive/ArchiveWriter.h"
#include "archive/AutoArchive.h"
#include "archive/Snapshot.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoiceRecord.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ArchiveTestKit;

namespace {

const QByteArray Template = "<html><body>%servicename %clientname</body></html>\n";

// Keeps the permission bits and drops the file type: a regular file's 0100600 becomes 0600. A path
// that cannot be read gives -1, which equals no mode, so a missing file fails the comparison.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Keeps the order of the entries inside the archive, so comparing the list also checks that order.
// An archive that could not be read gives an empty list.
QStringList names(const QJsonObject &archive)
{
    QStringList list;
    for (const QJsonValue &entry : archive.value("entries").toArray())
        list << entry.toObject().value("name").toString();
    return list;
}

// Takes the first entry of that name. Without a match the object is empty, and its values then
// read as empty strings, so the caller's comparison fails instead of the test crashing.
QJsonObject entry(const QJsonObject &archive, const QString &name)
{
    for (const QJsonValue &e : archive.value("entries").toArray()) {
        if (e.toObject().value("name").toString() == name)
            return e.toObject();
    }
    return {};
}

} // namespace

// Qt Test calls init() before each test function and each data row, but the object and its m_dir
// live for the whole run. Anything put directly in m_dir, such as settings.ini, therefore stays
// for the next row unless it is removed.
class TestArchiveFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder paths are joined to file names with a plain +, so they must end in a slash.
    QString m_data;
    QString m_archives;
    QString m_work;
    QString m_database;
    // Must be the key init() makes the database with, because the tests open the same file with it
    // again.
    QByteArray m_key = DatabaseKey::builtIn();

    // An invoice recorded as the editor records it.
    static void record(Database &db, SettingsStore *settings, qlonglong number)
    {
        InvoiceDocument document(true, QDate(2026, 12, 10));
        InvoiceLine line;
        line.item = QStringLiteral("Ремонт");
        line.unit = QStringLiteral("бр.");
        line.price = 30;
        line.quantity = 1;
        document.post(line, false);
        // The number is chosen by the test, not by InvoiceNumbering::next, so each case knows
        // which invoices exist.
        document.number = number;
        document.recipient = { QStringLiteral("Клиент ООД"), QStringLiteral("Пловдив"), QStringLiteral("123456789"),
            QStringLiteral("Мария Иванова"), QStringLiteral("BG123456789") };
        InvoiceRecord::record(db, settings, document);
        // Recording must keep the number it was given. A failure here marks the test as failed but
        // returns from this helper only; the calling test runs on.
        QCOMPARE(document.number, number);
    }

    // Returns the path of the archive, or an empty string when writing failed, which callers can
    // check. The database must be closed before the call, since its file is read as it lies on the
    // disk. A lastInvoice of 0 stands for an archive without a last number in its manifest.
    QString archiveNow(const QString &name, qlonglong lastInvoice)
    {
        const QString target = m_archives + name;
        QList<FileIdentity> files;
        for (const QString &path : ArchiveRules::fileList(m_database))
            files << FileIdentity::of(path);
        return ArchiveWriter::write(target, files, {}, lastInvoice).written ? target : QString();
    }

private slots:
    void init()
    {
        m_data = Fixtures::freshFolder(m_dir.path(), "data");
        m_archives = Fixtures::freshFolder(m_dir.path(), "archives");
        m_work = Fixtures::freshFolder(m_dir.path(), "work");
        m_database = Fixtures::makeDatabase(m_data, m_key);
        // Forty repeats of one line, like the 3000 equal bytes of the logo below, give the
        // deflated entries something to shrink.
        QVERIFY(Fixtures::writeFile(m_data + "serv_order.html", Template.repeated(40)));
        QVERIFY(Fixtures::writeFile(m_data + "invoice_template.html", "<html>%FactNo</html>"));
        QVERIFY(Fixtures::writeFile(m_data + "logo.jpg", QByteArray(3000, '\xff')));
    }

    // Read back by Python's zip module: the title, the identity list first
    // with every file's hash, size and path, then the files in order; the
    // database stored, the rest deflated; every CRC right.
    void archiveAsWritten()
    {
        const QString target = m_archives + "one.srv";
        QList<FileIdentity> files;
        for (const QString &path : ArchiveRules::fileList(m_database))
            files << FileIdentity::of(path);
        const ArchiveWriter::Result result = ArchiveWriter::write(target, files);
        QVERIFY2(result.written, qPrintable(result.error));
        // The archive holds the customer database, so nobody but its owner may read it.
        QCOMPARE(modeOf(target), 0600);

        const QJsonObject archive = readArchive(target);
        QVERIFY(archive.value("ok").toBool());
        QCOMPARE(archive.value("comment").toString(), QStringLiteral("Service bases"));
        QCOMPARE(names(archive),
            QStringList({ "manifest.txt", "shop.mdb", "logo.jpg", "serv_order.html", "invoice_template.html" }));
        QCOMPARE(entry(archive, "shop.mdb").value("method").toString(), QStringLiteral("stored"));
        QCOMPARE(entry(archive, "serv_order.html").value("method").toString(), QStringLiteral("deflated"));
        QCOMPARE(entry(archive, "logo.jpg").value("method").toString(), QStringLiteral("deflated"));

        // The first line is the title; each file follows as name, hash, size, time and original
        // path, parted by tabs. value() gives an empty string past the end, so a short manifest
        // fails a comparison rather than stopping the program.
        const QStringList lines = entry(archive, "manifest.txt").value("text").toString().split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("Service bases"));
        const QStringList db = lines.value(1).split('\t');
        QCOMPARE(db.value(0), QStringLiteral("shop.mdb"));
        QCOMPARE(db.value(1).toLatin1(), Fixtures::fileHash(m_database).toHex());
        QCOMPARE(db.value(2).toLongLong(), QFileInfo(m_database).size());
        QCOMPARE(QDateTime::fromString(db.value(3), Qt::ISODateWithMs), QFileInfo(m_database).lastModified());
        QCOMPARE(db.value(4), m_database);

        // The formula on the real sizes: a database-sized archive barely compresses.
        qint64 size = 0, stored = 0;
        // The sums take in the manifest too. The division drops the fraction before the
        // subtraction: 190900 stored bytes of 200000 give 95, so the result is 5 percent. The
        // uncompressed database outweighs the small text files, which keeps the figure below 10.
        for (const QJsonValue &e : archive.value("entries").toArray()) {
            size += e.toObject().value("size").toInteger();
            stored += e.toObject().value("compressed").toInteger();
        }
        QCOMPARE(result.compressionPercent, int(100 - stored * 100 / size));
        QVERIFY(result.compressionPercent >= 0 && result.compressionPercent < 10);
    }

    // The archive, a change, the restore: the change is gone, every file is
    // back byte for byte, the earlier ones are kept beside them and the
    // database is its owner's only.
    void roundTrip()
    {
        const QMap<QString, QByteArray> before = folderPicture(m_data);
        const QString target = m_archives + "round.srv";
        QList<FileIdentity> files;
        for (const QString &path : ArchiveRules::fileList(m_database))
            files << FileIdentity::of(path);
        QVERIFY(ArchiveWriter::write(target, files).written);

        {
            // The inner block ends the connection before the changed file is hashed below; a write
            // still to come would make that hash wrong.
            Database db;
            db.open(m_database, m_key);
            db.insert("Marka", { { "Marka", QStringLiteral("ЛАТЕРНА") } });
        }
        QVERIFY(Fixtures::writeFile(m_data + "serv_order.html", "changed"));
        QFile::remove(m_data + "logo.jpg");
        // With the logo itself removed, this older copy has no newer file to give way to, which is
        // the case checked near the end.
        QVERIFY(Fixtures::writeFile(m_data + "logo.jpg.before-restore", "an older one"));
        const QByteArray changedDatabase = Fixtures::fileHash(m_database);
        // Group read is added on purpose: 0600 after the restore then shows that the restore set
        // the mode and did not carry over the old one.
        QFile::setPermissions(m_database, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

        ArchiveRestore restore(m_data, m_key);
        const ArchiveRestore::Result result = restore.run(target);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(result.restored, QStringList({ "shop.mdb", "logo.jpg", "serv_order.html", "invoice_template.html" }));

        QMap<QString, QByteArray> after = folderPicture(m_data);
        // take() removes each kept copy from the picture as it is checked, so what remains must
        // equal the folder before the change. A missing copy gives an empty value, which is why
        // the size is enough for the invoice template.
        QCOMPARE(after.take("shop.mdb.before-restore"), changedDatabase);
        QCOMPARE(after.take("serv_order.html.before-restore"),
            QCryptographicHash::hash("changed", QCryptographicHash::Sha256));
        QVERIFY(after.take("invoice_template.html.before-restore").size() > 0);
        // Nothing was there to keep: the older kept logo stays as it was.
        QCOMPARE(after.take("logo.jpg.before-restore"),
            QCryptographicHash::hash("an older one", QCryptographicHash::Sha256));
        QCOMPARE(after, before);
        QCOMPARE(modeOf(m_database), 0600);

        Database db;
        db.open(m_database, m_key);
        QCOMPARE(db.scalar("SELECT count(*) FROM Marka WHERE Marka = ?", { QStringLiteral("ЛАТЕРНА") }).toInt(), 0);
    }

    void restoreKeepsTheNumbersIssued_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<qlonglong>("archiveLast"); // 0: no question expected
        QTest::newRow("older, of this version") << "this version" << 56LL;
        QTest::newRow("older, of an earlier version") << "earlier version" << 56LL;
        QTest::newRow("as new as the data") << "up to date" << 0LL;
    }

    // Invoices 55 and 56 archived, 57 issued after; then the settings file
    // is lost and the archive restored. The restored database knows 57 before
    // it takes the live one's place, and the operator was asked first.
    void restoreKeepsTheNumbersIssued()
    {
        QFETCH(QString, archive);
        QFETCH(qlonglong, archiveLast);
        const QString settingsPath = m_dir.filePath("settings.ini");
        // The rows share m_dir, and a settings file left by the row before would bring its own
        // mark along.
        QFile::remove(settingsPath);
        QString target;
        {
            SettingsStore settings(settingsPath);
            Database db;
            db.open(m_database, m_key);
            // Imitates data from before the FactIssued table: the invoices are inserted directly,
            // and 0 keeps the number out of the manifest. The upgrade runs on the live database
            // after the archive is made, so the archive itself stays without the table.
            if (archive == "earlier version") {
                // No mark in the file, none in the manifest.
                db.exec("DROP TABLE FactIssued");
                for (const qlonglong number : { 55, 56 })
                    db.insert("FactData", { { "idFact", number }, { "FactNo", InvoiceNumbering::padded(number) } });
                db.close();
                target = archiveNow("earlier.srv", 0);
                db.open(m_database, m_key);
                SchemaUpgrade::run(db);
            } else {
                record(db, &settings, 55);
                record(db, &settings, 56);
                if (archive == "this version") {
                    // The number has to be read while the database is open, and the database
                    // closed before its file is archived. Invoice 57 comes later, so this archive
                    // ends at 56.
                    const qlonglong last = InvoiceNumbering::lastIssued(db, &settings);
                    db.close();
                    target = archiveNow("this.srv", last);
                    db.open(m_database, m_key);
                }
            }
            record(db, &settings, 57);
            // Here the archive is made after 57 is recorded, so it is as new as the data and there
            // is nothing to ask.
            if (archive == "up to date") {
                const qlonglong last = InvoiceNumbering::lastIssued(db, &settings);
                db.close();
                target = archiveNow("up to date.srv", last);
            }
            QCOMPARE(InvoiceNumbering::mark(&settings), 57);
        }
        QVERIFY(!target.isEmpty());
        const QString manifest = entry(readArchive(target), "manifest.txt").value("text").toString();
        // The leading line break ties the match to the start of a manifest line.
        QCOMPARE(manifest.contains("\nLast issued invoice number\t"), archive != "earlier version");
        QVERIFY(QFile::remove(settingsPath));

        SettingsStore fresh(settingsPath);
        QList<QPair<qlonglong, qlonglong>> asked;
        ArchiveRestore restore(m_data, m_key);
        // The settings file is gone, so this store no longer knows 57. In the older archives the
        // last number is 56, so the 57 expected below can come from the live database only.
        restore.setLastInvoice(InvoiceNumbering::mark(&fresh));
        restore.setOlderArchive([&](qlonglong inArchive, qlonglong issued) {
            asked.append({ inArchive, issued });
            return true;
        });
        const ArchiveRestore::Result result = restore.run(target);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(result.lastInvoice, 57);
        // Comparing the whole list checks both numbers and that the question came exactly once.
        if (archiveLast > 0)
            QCOMPARE(asked, (QList<QPair<qlonglong, qlonglong>> { { archiveLast, 57 } }));
        else
            QVERIFY(asked.isEmpty());

        // Two queries, two lines. After an older archive the invoices end at 56 while FactIssued
        // holds 57. This is read before SchemaUpgrade::run below, so even for the earlier version,
        // archived without the table, the mark was put there by the restore.
        QCOMPARE(
            Fixtures::sqlcipher(m_database, m_key, "SELECT max(idFact) FROM FactData; SELECT idFact FROM FactIssued;")
                .split('\n', Qt::SkipEmptyParts),
            QStringList({ archiveLast > 0 ? "56" : "57", "57" }));
        Database restored;
        restored.open(m_database, m_key);
        SchemaUpgrade::run(restored);
        // Number 57 was already issued, though its invoice is missing from an older archive;
        // giving it out again would make two invoices with one number.
        QCOMPARE(InvoiceNumbering::next(restored, &fresh), std::optional<qlonglong>(58));
    }

    // "No" to the older archive: the data folder stays exactly as it was.
    void olderArchiveNotWanted()
    {
        QString target;
        {
            Database db;
            db.open(m_database, m_key);
            // Without a settings store, the numbers have to come from the database and the
            // manifest.
            record(db, nullptr, 56);
            db.close();
            target = archiveNow("older.srv", 56);
            db.open(m_database, m_key);
            record(db, nullptr, 57);
        }
        const QMap<QString, QByteArray> before = folderPicture(m_data);
        ArchiveRestore restore(m_data, m_key);
        int asked = 0;
        restore.setOlderArchive([&](qlonglong inArchive, qlonglong issued) {
            ++asked;
            // Says no to the expected pair alone. Any other numbers are accepted, and the restore
            // would then not end as Cancelled.
            return !(inArchive == 56 && issued == 57);
        });
        const ArchiveRestore::Result result = restore.run(target);
        QCOMPARE(asked, 1);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Cancelled);
        QVERIFY(result.restored.isEmpty());
        QCOMPARE(folderPicture(m_data), before);
    }

    // Files are restored under their own names, without the folders stored
    // with them.
    void storedFoldersDropped()
    {
        const QString target = m_archives + "folders.srv";
        QString error;
        zipTool({ "make", "in a folder", target, m_database, m_data + "serv_order.html" }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString into = Fixtures::freshFolder(m_dir.path(), "into");
        // The destination starts empty, so there is nothing to keep and no ".before-restore" copy
        // may appear in the list below.
        const ArchiveRestore::Result result = ArchiveRestore(into, m_key).run(target);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(
            QDir(into).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "shop.mdb" });
        QCOMPARE(Fixtures::fileHash(into + "shop.mdb"), Fixtures::fileHash(m_database));
    }

    // A rename that fails half-way puts every file back as it was,
    // an older kept copy included.
    void failedRenameWalksBack()
    {
        const QString target = m_archives + "back.srv";
        QList<FileIdentity> files;
        for (const QString &path : ArchiveRules::fileList(m_database))
            files << FileIdentity::of(path);
        QVERIFY(ArchiveWriter::write(target, files).written);
        QVERIFY(Fixtures::writeFile(m_data + "serv_order.html", "changed"));
        // Three starting states are mixed here: a changed file, a database with an older kept
        // copy, and a logo that is missing. Walking back must also take away the logo the restore
        // brought, or the pictures differ.
        QVERIFY(Fixtures::writeFile(m_data + "shop.mdb.before-restore", "kept earlier"));
        QFile::remove(m_data + "logo.jpg");
        const QMap<QString, QByteArray> before = folderPicture(m_data);

        ArchiveRestore restore(m_data, m_key);
        // Refuses the file that stands last in the archive, so that others can already be in place
        // when the restore has to turn back.
        restore.setRenameCheck([this](const QString &to) { return to != m_data + "invoice_template.html"; });
        const ArchiveRestore::Result result = restore.run(target);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Refused);
        QCOMPARE(folderPicture(m_data), before);
    }

    // While a transaction is open, a snapshot and an automatic archive both answer Busy, and no
    // archive file appears. After the commit the copy is taken, and the live database goes on
    // accepting writes.
    void snapshotWaitsForWrites()
    {
        Database db;
        db.open(m_database, m_key);
        db.begin();
        db.insert("Marka", { { "Marka", QStringLiteral("ПО СРЕДАТА") } });
        Snapshot busy;
        QCOMPARE(busy.take(db, m_key, m_work), Snapshot::Outcome::Busy);
        const AutoArchive::Result skipped = AutoArchive::run(
            AutoArchive::Mode::OnTime, db, { m_archives, m_work, m_key }, QDateTime::currentDateTime(), nullptr);
        QCOMPARE(skipped.outcome, AutoArchive::Outcome::Busy);
        QVERIFY(QDir(m_archives).isEmpty());
        db.commit();

        // These 50 names match the LIKE pattern of the check below; the rows added before and
        // after them do not, so the count is exactly 50.
        for (int i = 0; i < 50; ++i)
            db.insert("Marka", { { "Marka", QStringLiteral("МАРКА %1").arg(i) } });
        Snapshot snapshot;
        QCOMPARE(snapshot.take(db, m_key, m_work), Snapshot::Outcome::Taken);
        db.insert("Marka", { { "Marka", QStringLiteral("СЛЕД КОПИЕТО") } });
        QCOMPARE(snapshot.file().name, QStringLiteral("shop.mdb"));
        QCOMPARE(snapshot.file().originalPath, m_database);
        // The hash belongs to the copy, while originalPath names the live database. Hashing the
        // live file instead would give an identity that does not fit the archived bytes.
        QCOMPARE(snapshot.file().sha256, Fixtures::fileHash(snapshot.file().source));
        // The independent tool opens the copy with the key and checks it.
        QCOMPARE(Fixtures::sqlcipher(snapshot.file().source, m_key,
                     "PRAGMA quick_check; SELECT count(*) FROM Marka WHERE Marka LIKE 'МАРКА%';")
                     .split('\n', Qt::SkipEmptyParts),
            QStringList({ "ok", "50" }));
        // The path is saved first, because the next take() on the same snapshot replaces what
        // file() tells. That call fails on the wrong key and must also leave no earlier copy
        // behind in the work folder.
        const QString copy = snapshot.file().source;
        QVERIFY(QFile::exists(copy));
        QCOMPARE(snapshot.take(db, "another key", m_work), Snapshot::Outcome::Failed);
        QVERIFY(!QFile::exists(copy));
    }

    // Two exits: "AutoArchive.srv" from the second, its backup from the first;
    // each recorded for the status bar.
    void onExitTwice()
    {
        Database db;
        db.open(m_database, m_key);
        QTemporaryDir config;
        SettingsStore store(config.filePath("settings.ini"));
        // Neither "deeper" nor "still" exists yet: the first run has to make them, and the mode
        // checked below is 0700.
        const AutoArchive::Place place { m_archives + "deeper/still/", m_work, m_key };
        const QDateTime first(QDate(2026, 12, 16), QTime(17, 0));

        QCOMPARE(AutoArchive::run(AutoArchive::Mode::OnExit, db, place, first, &store).outcome,
            AutoArchive::Outcome::Written);
        // Added between the two exits, this row tells the archives apart: the newer one holds it,
        // the backup does not.
        db.insert("Marka", { { "Marka", QStringLiteral("ВТОРИ ИЗХОД") } });
        QCOMPARE(AutoArchive::run(AutoArchive::Mode::OnExit, db, place, first.addSecs(600), &store).outcome,
            AutoArchive::Outcome::Written);

        QCOMPARE(QDir(place.archiveFolder).entryList(QDir::Files),
            QStringList({ "AutoArchive.srv", "backup of AutoArchive.srv" }));
        QCOMPARE(modeOf(m_archives + "deeper/still"), 0700);
        const QString restoreInto = Fixtures::freshFolder(m_dir.path(), "restored");
        // Both archives are restored into the same folder, one after the other. The count goes
        // from 1 to 0, so the second restore really replaced the database of the first.
        for (const auto &[archive, count] :
            { std::pair { "AutoArchive.srv", 1 }, std::pair { "backup of AutoArchive.srv", 0 } }) {
            QVERIFY(readArchive(place.archiveFolder + archive).value("ok").toBool());
            QCOMPARE(ArchiveRestore(restoreInto, m_key).run(place.archiveFolder + archive).outcome,
                ArchiveRestore::Outcome::Restored);
            QCOMPARE(Fixtures::sqlcipher(
                         restoreInto + "shop.mdb", m_key, "SELECT count(*) FROM Marka WHERE Marka = 'ВТОРИ ИЗХОД';")
                         .trimmed(),
                QString::number(count));
        }
        QCOMPARE(ArchiveStatus::line(store).text, QStringLiteral("Последен архив: 16.12.2026 17:10"));

        // A folder that cannot be made: a failure on the record, nothing else.
        QVERIFY(Fixtures::writeFile(m_archives + "file", "x"));
        // A plain file stands where a folder is needed, so making the folder fails even for a user
        // with full rights.
        const AutoArchive::Result failed = AutoArchive::run(
            AutoArchive::Mode::OnTime, db, { m_archives + "file/sub/", m_work, m_key }, first.addSecs(1200), &store);
        QCOMPARE(failed.outcome, AutoArchive::Outcome::Failed);
        const ArchiveStatus::Line line = ArchiveStatus::line(store);
        QVERIFY(line.failed);
        // The failed run was at 17:20, but the line keeps 17:10, the time of the last archive that
        // was written, and adds the reason for the failure.
        QCOMPARE(line.text, QStringLiteral("Последен архив: 16.12.2026 17:10 – няма папка за архиви"));
    }
};

// No window is used here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestArchiveFile)
#include "test_archive_file.moc"
