#include "ArchiveTestKit.h"
#include "Fixtures.h"
#include "ScriptedPrompt.h"
#include "app/OpenDataStore.h"
#include "archive/ArchiveRestore.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveWriter.h"
#include "archive/AutoArchive.h"
#include "archive/RestoreJournal.h"
#include "settings/DatabaseKey.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveTestKit;
using Recovery = RestoreJournal::Recovery;

namespace {

// Thrown from the step hook: the process ends there, as under kill -9.
struct Killed { };

const QStringList Templates = { "logo.jpg", "serv_order.html", "invoice_template.html" };

QByteArray sha(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The swap of a data folder holding the database and three other files, all
// of which the archive replaces, in the order the steps run.
const QStringList &swapSteps()
{
    static const QStringList steps = [] {
        QStringList list { "first rename" };
        const QStringList files = QStringList { "shop.mdb" } + Templates;
        for (const QString &f : files)
            list << "aside " + f;
        for (const QString &f : files)
            list << "place " + f;
        list << "placed";
        for (const QString &f : files)
            list << "keep " + f;
        list << "record removed"
             << "staging removed";
        return list;
    }();
    return steps;
}

} // namespace

class TestRestoreJournal : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;
    QString m_archive;
    QByteArray m_key = DatabaseKey::builtIn();
    QMap<QString, QByteArray> m_before;

    // A database with one brand that says which generation it is.
    static QString databaseOf(const QString &folder, const QString &generation)
    {
        const QString path = Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        Database db;
        db.open(path, DatabaseKey::builtIn());
        db.insert("Marka", { { "Marka", generation } });
        return path;
    }

    static QString generationOf(const QString &database)
    {
        return Fixtures::sqlcipher(database, DatabaseKey::builtIn(),
            "PRAGMA quick_check; SELECT Marka FROM Marka WHERE Marka IN ('ТЕКУЩА', 'АРХИВНА');")
            .split('\n', Qt::SkipEmptyParts)
            .join(' ');
    }

    QStringList stagingFolders() const
    {
        return QDir(m_data).entryList(
            { RestoreJournal::StagingPrefix + '*' }, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The previous generation byte for byte, or the restored one: every file
    // from the archive, every previous file kept beside it, the earlier kept
    // copy replaced. Nothing else in the folder.
    void checkWhole(bool restored)
    {
        QVERIFY(stagingFolders().isEmpty());
        const QMap<QString, QByteArray> now = folderPicture(m_data);
        if (!restored) {
            QCOMPARE(now, m_before);
            QCOMPARE(generationOf(m_data + "shop.mdb"), QStringLiteral("ok ТЕКУЩА"));
            return;
        }
        QStringList names = QStringList { "shop.mdb" } + Templates;
        for (const QString &name : QStringList(names))
            names << name + ".before-restore";
        names.sort();
        QCOMPARE(now.keys(), names);
        QCOMPARE(generationOf(m_data + "shop.mdb"), QStringLiteral("ok АРХИВНА"));
        for (const QString &name : Templates) {
            QCOMPARE(now.value(name), sha("archived " + name.toUtf8()));
            QCOMPARE(now.value(name + ".before-restore"), m_before.value(name));
        }
        QCOMPARE(now.value("shop.mdb.before-restore"), m_before.value("shop.mdb"));
    }

    ArchiveRestore::Result restoreStoppedAt(int stop)
    {
        ArchiveRestore restore(m_data, m_key);
        restore.setStepHook([stop](int index, const QString &) {
            if (index == stop)
                throw Killed();
        });
        return restore.run(m_archive);
    }

private slots:
    void init()
    {
        m_data = Fixtures::freshFolder(m_dir.path(), "data");
        const QString source = Fixtures::freshFolder(m_dir.path(), "source");
        QList<FileIdentity> files { FileIdentity::of(databaseOf(source, QStringLiteral("АРХИВНА"))) };
        for (const QString &name : Templates) {
            QVERIFY(Fixtures::writeFile(source + name, "archived " + name.toUtf8()));
            files << FileIdentity::of(source + name);
        }
        m_archive = Fixtures::freshFolder(m_dir.path(), "archives") + "archive.srv";
        QVERIFY(ArchiveWriter::write(m_archive, files).written);

        databaseOf(m_data, QStringLiteral("ТЕКУЩА"));
        for (const QString &name : Templates)
            QVERIFY(Fixtures::writeFile(m_data + name, "current " + name.toUtf8()));
        // A copy kept by an earlier restore: the next one replaces it.
        QVERIFY(Fixtures::writeFile(m_data + "serv_order.html.before-restore", "kept earlier"));
        m_before = folderPicture(m_data);
    }

    // An uninterrupted restore runs every step once, in this order.
    void stepsOfTheSwap()
    {
        QStringList seen;
        ArchiveRestore restore(m_data, m_key);
        restore.setStepHook([&seen](int index, const QString &step) {
            QCOMPARE(index, seen.size());
            seen << step;
        });
        QCOMPARE(restore.run(m_archive).outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(seen, swapSteps());
        QVERIFY(!QFile::exists(m_data + RestoreJournal::FileName));
        checkWhole(true);
    }

    void killedDuringTheSwap_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("damage"); // what else happened to the staging folder
        QTest::addColumn<bool>("restored"); // the generation the next start is on
        QTest::addColumn<Recovery>("recovery");
        const QStringList &steps = swapSteps();
        const int placeDatabase = int(steps.indexOf("place shop.mdb"));
        const int placeLast = int(steps.indexOf("place invoice_template.html"));
        for (int stop = 0; stop < steps.size(); ++stop) {
            const QByteArray name = QStringLiteral("before %1").arg(steps.at(stop)).toUtf8();
            // Once the record is gone the swap was over: the staging folder
            // left is removed without a word.
            const bool over = steps.at(stop) == "staging removed";
            QTest::newRow(name.constData())
                << stop << QString() << true << (over ? Recovery::Nothing : Recovery::Completed);
            // A staged file lost or damaged before it was placed: the swap
            // cannot be completed, so it is undone.
            if (stop <= placeLast)
                QTest::newRow((name + ", a staged template lost").constData())
                    << stop << "lost invoice_template.html" << false << Recovery::Undone;
            if (stop <= placeDatabase)
                QTest::newRow((name + ", the staged database damaged").constData())
                    << stop << "damaged shop.mdb" << false << Recovery::Undone;
        }
    }

    // Stopped before every step, then the next start: one whole generation,
    // no staging folder, no record.
    void killedDuringTheSwap()
    {
        QFETCH(int, stop);
        QFETCH(QString, damage);
        QFETCH(bool, restored);
        QFETCH(Recovery, recovery);

        bool killed = false;
        try {
            restoreStoppedAt(stop);
        } catch (const Killed &) {
            killed = true;
        }
        QVERIFY(killed);
        const QStringList left = stagingFolders();
        QCOMPARE(left.size(), 1);
        if (!damage.isEmpty()) {
            const QString file = m_data + left.first() + '/' + damage.section(' ', 1);
            QVERIFY(QFile::exists(file));
            if (damage.startsWith("lost"))
                QVERIFY(QFile::remove(file));
            else
                QVERIFY(Fixtures::writeFile(file, Fixtures::readFile(file).replace(4000, 16, QByteArray(16, 'x'))));
        }

        QCOMPARE(RestoreJournal::recover(m_data), recovery);
        QVERIFY(!QFile::exists(m_data + RestoreJournal::FileName));
        checkWhole(restored);
        // Put right once: the start after it finds nothing to do.
        QCOMPARE(RestoreJournal::recover(m_data), Recovery::Nothing);
    }

    // A rename that fails in the swap walks back at once: nothing for the
    // next start, the previous generation whole.
    void failedRenameLeavesNoRecord()
    {
        ArchiveRestore restore(m_data, m_key);
        restore.setRenameCheck([this](const QString &to) { return to != m_data + "serv_order.html"; });
        const ArchiveRestore::Result result = restore.run(m_archive);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Refused);
        QCOMPARE(result.shown, ArchiveRestore::SwapFailedText);
        QVERIFY(!QFile::exists(m_data + RestoreJournal::FileName));
        checkWhole(false);
    }

    void recordsThatAreNotFollowed_data()
    {
        QTest::addColumn<QByteArray>("record");
        const QByteArray heading = "Quillmar restore journal 1\n";
        QTest::newRow("cut short") << heading + "staging\t.restore-abc\nplace\tshop.mdb\t00\n";
        QTest::newRow("a name outside the data folder")
            << heading + "staging\t.restore-abc\naside\t../outside\nplace\tshop.mdb\t00\nend\n";
        QTest::newRow("a staging folder elsewhere") << heading + "staging\t../data\nplace\tshop.mdb\t00\nend\n";
        QTest::newRow("another program's") << QByteArray("something else\n");
    }

    // A record the program did not write whole moves nothing: the folder
    // stays as it is, the staging folders with it, and the operator is told.
    void recordsThatAreNotFollowed()
    {
        QFETCH(QByteArray, record);
        QVERIFY(QDir().mkpath(m_data + ".restore-abc/previous"));
        QVERIFY(Fixtures::writeFile(m_data + ".restore-abc/shop.mdb", "staged"));
        QVERIFY(Fixtures::writeFile(m_data + RestoreJournal::FileName, record));
        const QMap<QString, QByteArray> planted = folderPicture(m_data);
        QCOMPARE(RestoreJournal::recover(m_data), Recovery::Failed);
        QCOMPARE(folderPicture(m_data), planted);
        QCOMPARE(Fixtures::readFile(m_data + ".restore-abc/shop.mdb"), QByteArray("staged"));
    }

    // Staging folders that no record names are what a restore killed before
    // its swap (or after it) left, and a record half written was never
    // followed: removed, the data untouched.
    void stagingWithoutRecordRemoved()
    {
        QVERIFY(QDir().mkpath(m_data + ".restore-Xy12ab/previous"));
        QVERIFY(Fixtures::writeFile(m_data + ".restore-Xy12ab/shop.mdb", "a full copy"));
        QVERIFY(QDir().mkpath(m_data + ".restore-second"));
        QVERIFY(Fixtures::writeFile(m_data + RestoreJournal::FileName + ".new", "Quillmar restore journal 1\nstag"));
        QCOMPARE(RestoreJournal::recover(m_data), Recovery::Nothing);
        checkWhole(false);
    }

    void startUpTellsWhichWasDone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("text");
        QTest::newRow("completed") << QString()
                                   << "Програмата е била прекъсната по време на възстановяване от архив.\r"
                                      "Възстановяването е завършено: данните са тези от архива.";
        QTest::newRow("undone") << "lost"
                                << "Програмата е била прекъсната по време на възстановяване от архив.\r"
                                   "Възстановяването е отменено: данните са такива, каквито бяха преди него.";
    }

    // Killed with the database moved aside and nothing in its place: the
    // start-up puts the swap right before it looks for the file, opens it
    // and says what it did.
    void startUpTellsWhichWasDone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, text);
        try {
            restoreStoppedAt(int(swapSteps().indexOf("place shop.mdb")));
            QFAIL("the swap was not stopped");
        } catch (const Killed &) {
        }
        QVERIFY(!QFile::exists(m_data + "shop.mdb"));
        if (damage == "lost")
            QVERIFY(QFile::remove(m_data + stagingFolders().value(0) + "/shop.mdb"));

        const QString config = Fixtures::freshFolder(m_dir.path(), "config");
        SettingsStore settings(config + "settings.ini");
        settings.setString("Database path", m_data);
        Folders folders;
        folders.config = config;
        folders.documents = Fixtures::freshFolder(m_dir.path(), "documents");
        folders.program = Fixtures::freshFolder(m_dir.path(), "program");
        ScriptedPrompt prompt;
        Database db;
        OpenDataStore opener(db, settings, folders, prompt);
        QVERIFY(opener.run());
        QVERIFY(db.isOpen());
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.calls().first().kind, ScriptedPrompt::Kind::Information);
        QCOMPARE(prompt.calls().first().caption, QStringLiteral("Съобщение"));
        QCOMPARE(prompt.calls().first().text, text);
        db.close();
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(!QFile::exists(m_data + RestoreJournal::FileName));
        QCOMPARE(generationOf(m_data + "shop.mdb"),
            damage.isEmpty() ? QStringLiteral("ok АРХИВНА") : QStringLiteral("ok ТЕКУЩА"));
    }

    void upgradeOnTheStagedCopy_data()
    {
        QTest::addColumn<QStringList>("numbers"); // FactNo of an earlier version's invoices
        QTest::addColumn<QString>("shown"); // empty: restored
        QTest::addColumn<QString>("stored"); // idFact as the restored file holds them
        QTest::newRow("numbers as text") << QStringList { "0000000011", "0000000012" } << QString() << "11 12";
        // The unique index is left out and the start-up names the numbers.
        QTest::newRow("a number twice") << QStringList { "0000000011", "11" } << QString() << "11 11";
        QTest::newRow("a letter in a number")
            << QStringList { "0000000011", "12A" }
            << "Базата данни в архива не може да бъде обновена: номерът на документ „12A“ не е число." << QString();
    }

    // An archive of an earlier version is brought up to date before it takes
    // the live file's place; one the upgrade refuses replaces nothing.
    void upgradeOnTheStagedCopy()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const QString source = Fixtures::freshFolder(m_dir.path(), "older");
        const QString older = databaseOf(source, QStringLiteral("АРХИВНА"));
        {
            Database db;
            db.open(older, m_key);
            db.exec("DROP TABLE FactData");
            db.exec("DROP TABLE FactIssued");
            db.exec("CREATE TABLE FactData (FactNo TEXT, EndSum REAL, Deleted TEXT)");
            for (const QString &number : numbers)
                db.exec("INSERT INTO FactData (FactNo, EndSum) VALUES (?, 24)", { number });
        }
        const QString archive = m_dir.filePath("older.srv");
        QVERIFY(ArchiveWriter::write(archive, { FileIdentity::of(older) }).written);

        const ArchiveRestore::Result result = ArchiveRestore(m_data, m_key).run(archive);
        QCOMPARE(result.shown, shown);
        if (!shown.isEmpty()) {
            QCOMPARE(result.outcome, ArchiveRestore::Outcome::Refused);
            QCOMPARE(folderPicture(m_data), m_before);
            return;
        }
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(Fixtures::sqlcipher(m_data + "shop.mdb", m_key, "SELECT idFact FROM FactData ORDER BY rowid;")
                     .split('\n', Qt::SkipEmptyParts)
                     .join(' '),
            stored);
    }

    void freeSpace_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("restored");
        QTest::newRow("unknown: the restore goes on") << false << qint64(0) << true;
        QTest::newRow("none") << true << qint64(0) << false;
        QTest::newRow("less than the margin beside the files") << true << ArchiveRestore::FreeMargin << false;
        QTest::newRow("plenty") << true << (qint64(1) << 40) << true;
    }

    void freeSpace()
    {
        QFETCH(bool, known);
        QFETCH(qint64, free);
        QFETCH(bool, restored);
        // The data folder's own disk is known here.
        QVERIFY(ArchiveRestore::freeSpace(m_data).value_or(-1) > 0);
        QVERIFY(!ArchiveRestore::freeSpace(m_data + "no such folder").has_value());

        ArchiveRestore restore(m_data, m_key);
        QString asked;
        restore.setFreeSpace([&](const QString &folder) -> std::optional<qint64> {
            asked = folder;
            return known ? std::optional<qint64>(free) : std::nullopt;
        });
        const ArchiveRestore::Result result = restore.run(m_archive);
        QCOMPARE(asked, m_data);
        QCOMPARE(result.outcome, restored ? ArchiveRestore::Outcome::Restored : ArchiveRestore::Outcome::Refused);
        QCOMPARE(result.shown, restored ? QString() : ArchiveRestore::NoSpaceText);
        checkWhole(restored);
    }

    // With the database closed (it did not open, or the program runs without
    // it) the files on disk are archived as they are before a restore.
    void currentFilesArchivedFromDisk()
    {
        const QString archives = m_dir.filePath("before/");
        ArchiveRestore restore(m_data, m_key);
        Database closed;
        restore.setKeepCurrent([&] {
            AutoArchive::Place place;
            place.archiveFolder = archives;
            const AutoArchive::Result made = AutoArchive::beforeRestore(
                closed, place, m_data + "shop.mdb", QDateTime(QDate(2025, 12, 31), QTime(23, 59)));
            return ArchiveRestore::Kept { made.outcome == AutoArchive::Outcome::Written, made.path, made.reason };
        });
        const ArchiveRestore::Result result = restore.run(m_archive);
        QCOMPARE(result.outcome, ArchiveRestore::Outcome::Restored);
        QCOMPARE(result.keptArchive, archives + "преди възстановяване 2025.12.31 23-59.srv");
        const QString into = Fixtures::freshFolder(m_dir.path(), "unpacked");
        QString error;
        zipTool({ "extract", result.keptArchive, into }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Fixtures::fileHash(into + "shop.mdb"), m_before.value("shop.mdb"));
        for (const QString &name : Templates)
            QCOMPARE(Fixtures::fileHash(into + name), m_before.value(name));
    }
};

QTEST_GUILESS_MAIN(TestRestoreJournal)
#include "test_restore_journal.moc"
