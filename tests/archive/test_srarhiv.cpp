/*
 * Drives the archive window through archiving, restoring, timed archives and archiving on exit,
 * against a real database in a scratch data folder. Each test scripts the operator's answers and
 * file choice first, then calls the window, then checks the recorded dialogs, the files on disk
 * and the database. A manual archive or a successful restore leaves the window busy with its
 * result on show until a timer ends it, so a test must call waitForEnd() before it uses the
 * database or starts the next operation. Refusals and cancelled dialogs end at once. The last test
 * does without this window and starts and closes the whole program twice.
 */
#include "ArchiveTestKit.h"
#include "Fixtures.h"
#include "WindowFixture.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/srvMain.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveStatus.h"
#include "archive/srArhiv.h"
#include "common/Clock.h"
#include "invoice/InvoiceNumbering.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/FactIssuedTable.h"
#include "store/StoreError.h"
#include "widgets/fmMess.h"

#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace ArchiveTestKit;
using Kind = ScriptedPrompt::Kind;

namespace {

// The whole text of the warning for an archive that cannot even be opened. It carries no reason,
// unlike RestoreFailed, which is followed by a carriage return and a line saying why.
const QString Unreadable = QStringLiteral("Архивът не може да бъде прочетен");
const QString RestoreFailed = QStringLiteral("Грешка при възстановяването!");
// Compared with the dialog text character by character, so the places of the single and double
// carriage returns count as much as the words.
const QString RestoreQuestion = QStringLiteral("Внимание! Базите данни ще бъдат презаписани и текущите\r"
                                               "Ви данни ще бъдат заменени с тези от архива\r\r"
                                               "Желаете ли да продължите?");

} // namespace

// QTest runs the private slots as tests, with init() before and cleanup() after each one and each
// data row. A slot ending in _data only supplies the rows for the slot it is named after.
class TestSrArhiv : public QObject {
    Q_OBJECT

    WindowFixture m_fx;
    // The window is constructed from references to the objects above it, so it is declared after
    // them: members are destroyed in reverse order, and the window goes first even if cleanup()
    // did not run.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<fmMess> m_notice;
    std::unique_ptr<srArhiv> m_window;
    // Ends in a slash, because file names are appended to it directly. The eDirArch setting names
    // the same folder without the slash.
    QString m_archives;
    int m_refreshed = 0;
    // Goes up each time the window asks for the database to be reopened. An operation refused
    // before the database was closed leaves it unchanged, which is how the tests tell an early
    // refusal from a late one.
    int m_reopened = 0;

    srArhiv &window() { return *m_window; }

    // Alters a database row and a template file together, so a restore has to bring back both
    // kinds of data to pass.
    void addChange()
    {
        m_fx.db().insert("Marka", { { "Marka", QStringLiteral("ЛАТЕРНА") } });
        QVERIFY(Fixtures::writeFile(m_fx.data() + "serv_order.html", "changed"));
    }

    // Gives 1 after addChange() and 0 once a restore has undone it. The database must be open, so
    // call it after waitForEnd() when an operation has run.
    int changes()
    {
        return m_fx.db().scalar("SELECT count(*) FROM Marka WHERE Marka = ?", { QStringLiteral("ЛАТЕРНА") }).toInt();
    }

    // The archive window's work ends when its two-second timer runs out.
    bool waitForEnd()
    {
        // Setting the interval of a running timer restarts it, so the work ends on the next pass
        // of the event loop instead of after two seconds. A test that checks the real interval
        // must do so before calling this.
        if (window().closeTimer()->isActive())
            window().closeTimer()->setInterval(0);
        // qWaitFor runs the event loop, without which the timer could not fire. It gives true at
        // once when nothing is under way and false after five seconds.
        return QTest::qWaitFor([this] { return !window().busy(); }, 5000);
    }

private slots:
    // Builds everything anew, so a test may change settings, clock and files freely. The fixture
    // comes first, since the paths and the database used further down come from it.
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate("serv_order.html"));
        QVERIFY(m_fx.copyTemplate("invoice_template.html"));
        m_archives = m_fx.fresh("archives");
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + "settings.ini");
        // The current settings are one object shared by the whole process. Assigning a fresh one
        // drops what an earlier test set, such as the timer choice or a blocked archive folder.
        CurrentSettings &current = CurrentSettings::current();
        current = CurrentSettings();
        current.eDirArch = m_fx.root() + "archives";
        // The fixed time makes names and texts predictable: an archive is named "2026.12.16
        // 17-05.srv" and the status bar reads "16.12.2026 17:05".
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(17, 5)));
        m_main = std::make_unique<QWidget>();
        m_main->resize(800, 600);
        m_notice = std::make_unique<fmMess>();
        m_refreshed = m_reopened = 0;
        srArhiv::Hooks hooks;
        // Called when the window has finished with the database file. It opens the same path with
        // the same key, so after a restore the tests read the replaced file through the same
        // Database object.
        hooks.reopenStore = [this] {
            ++m_reopened;
            m_fx.db().open(m_fx.databasePath(), DatabaseKey::builtIn());
            return true;
        };
        hooks.refreshRegisters = [this] { ++m_refreshed; };
        hooks.workFolder = m_fx.work();
        // The hooks are handed over here, so they must be filled in before this line.
        m_window = std::make_unique<srArhiv>(m_fx.db(), *m_settings, *m_notice, m_main.get(), hooks);
        QVERIFY(WindowFixture::showActive(*m_main));
    }

    void cleanup()
    {
        // The window goes first because it was given the notice, the main window and the settings;
        // the fixture goes last because it owns the database. The clock is reset so that the fixed
        // time does not reach later code.
        m_window.reset();
        m_notice.reset();
        m_main.reset();
        m_settings.reset();
        Clock::reset();
        m_fx.cleanup();
    }

    // Archive, change, restore: the change is gone and every file is back.
    void manualRoundTrip()
    {
        // Taken before anything is archived and compared at the very end, so the round trip has to
        // give back the same files with the same contents.
        const QMap<QString, QByteArray> before = folderPicture(m_fx.data());
        // Chosen without an extension; the file is later expected as "мой архив.srv", so the
        // window has to add it.
        m_fx.prompt()->choose(m_archives + "мой архив");
        // Both spies must exist before the call, because a spy records only signals sent after it
        // was made and the status signal is sent during createArchive().
        QSignalSpy finished(&window(), &srArhiv::finished);
        QSignalSpy status(&window(), &srArhiv::statusChanged);
        window().createArchive();
        // The status bar names an archive made by hand as well.
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().value(0).toString(), QStringLiteral("Последен архив: 16.12.2026 17:05"));

        const ScriptedPrompt::Call save = m_fx.prompt()->last();
        QCOMPARE(save.kind, Kind::SaveFile);
        QCOMPARE(save.caption, QStringLiteral("Запис на архив от базите данни"));
        QCOMPARE(save.text, m_archives + "2026.12.16 17-05.srv");
        QCOMPARE(save.filter, QStringLiteral("Архиви на базите данни  (*.srv)"));
        // Done, the result shown until the timer ends it, the database closed meanwhile.
        QVERIFY(m_notice->isVisible());
        QVERIFY(m_notice->text().startsWith("Архивирането базите данни е успешно. Компресията е "));
        QVERIFY(m_notice->text().endsWith(" %"));
        QVERIFY(window().isVisible());
        QCOMPARE(window().percent(), 100);
        QVERIFY(window().label().isEmpty());
        QVERIFY(!m_main->isEnabled());
        QVERIFY(!m_fx.db().isOpen());
        QVERIFY(window().busy());
        // The real two seconds, read before waitForEnd() shortens them.
        QCOMPARE(window().closeTimer()->interval(), 2000);
        QVERIFY(waitForEnd());
        QVERIFY(!m_notice->isVisible());
        QVERIFY(!window().isVisible());
        QVERIFY(m_main->isEnabled());
        QVERIFY(m_fx.db().isOpen());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_refreshed, 1);
        const QString archive = m_archives + "мой архив.srv";
        QVERIFY(readArchive(archive).value("ok").toBool());

        addChange();
        QCOMPARE(changes(), 1);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        m_fx.prompt()->choose(archive);
        window().restoreArchive();
        // Call 0 is the save dialog of createArchive(), which was not cleared, so the restore's
        // question is call 1 and its file dialog the last.
        QCOMPARE(m_fx.prompt()->calls().at(1).caption, QStringLiteral("ВНИМАНИЕ"));
        QCOMPARE(m_fx.prompt()->calls().at(1).text, RestoreQuestion);
        // Overwriting the data is never what Enter does.
        QCOMPARE(m_fx.prompt()->calls().at(1).defaultAnswer, Prompt::Answer::No);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Отваряне на архив от бази данни"));
        QCOMPARE(m_fx.prompt()->last().text, m_archives);
        QCOMPARE(window().windowTitle(), QStringLiteral("Възстановяване на базите данни от архив"));
        // The notice names the archive of the data the restore replaced.
        QCOMPARE(m_notice->text(),
            QStringLiteral("Възстановяването от архива е успешно. "
                           "Предишните данни са в архива „преди възстановяване 2026.12.16 17-05.srv“"));
        // And the status bar names it as the last archive.
        QCOMPARE(ArchiveStatus::line(*m_settings).text, QStringLiteral("Последен архив: 16.12.2026 17:05"));
        // The notice is read above this line, while the result is still shown; once the timer ends
        // the work it is hidden.
        QVERIFY(waitForEnd());
        // One reopening for the archive and one for the restore.
        QCOMPARE(m_reopened, 2);
        QCOMPARE(changes(), 0);
        QMap<QString, QByteArray> after = folderPicture(m_fx.data());
        // A restore keeps each file it replaced beside the new one under this suffix. Each of the
        // three must be present, and is taken out of the picture so that the rest can be compared
        // with the folder as it was at the start.
        for (const char *kept :
            { "shop.mdb.before-restore", "serv_order.html.before-restore", "invoice_template.html.before-restore" })
            QVERIFY2(after.remove(QString::fromLatin1(kept)) == 1, kept);
        QCOMPARE(after, before);
    }

    // A wrong archive restored, then the right one: each restore first
    // archived the data it replaced, so both earlier generations read back,
    // and the cleanup of dated archives counts neither.
    void twoRestoresKeepBothGenerations()
    {
        // Every mark is a row with its own name, so the rows found in an archive tell which
        // generation of the data it holds.
        const auto mark = [this](const QString &name) { m_fx.db().insert("Marka", { { "Marka", name } }); };
        const auto archiveAs = [this](const QString &name) {
            m_fx.prompt()->choose(m_archives + name);
            window().createArchive();
            QVERIFY(waitForEnd());
        };
        const auto restoreFrom = [this](const QString &name) {
            m_fx.prompt()->answer(Prompt::Answer::Yes);
            m_fx.prompt()->choose(m_archives + name);
            window().restoreArchive();
            // Checked before waiting, because the end of the work hides the notice.
            QVERIFY(m_notice->text().startsWith("Възстановяването от архива е успешно. Предишните данни са в архива"));
            QVERIFY(waitForEnd());
        };
        // The first archive holds no mark, the second holds "ПРАВИЛНА". One more mark is added
        // after that, so the data replaced by the first restore has two, and neither archive made
        // by hand contains both.
        archiveAs("празна");
        mark(QStringLiteral("ПРАВИЛНА"));
        archiveAs("правилна");
        mark(QStringLiteral("ВЪВЕДЕНА СЛЕД АРХИВА"));
        restoreFrom("празна.srv");
        // Archives made before a restore are named by the minute. Moving the clock gives the
        // second one a name of its own, "2027.01.04 09-30" beside "2026.12.16 17-05".
        Clock::set(QDateTime(QDate(2027, 1, 4), QTime(9, 30)));
        mark(QStringLiteral("СЛЕД ГРЕШНАТА"));
        restoreFrom("правилна.srv");

        const QString first = m_archives + "преди възстановяване 2026.12.16 17-05.srv";
        const QString second = m_archives + "преди възстановяване 2027.01.04 09-30.srv";
        // The first restore replaced data with two marks. It brought back the empty database, so
        // the second restore replaced data with just the one mark added since. The names are
        // listed in the order the query sorts them.
        const QMap<QString, QStringList> expected {
            { first, { "ВЪВЕДЕНА СЛЕД АРХИВА", "ПРАВИЛНА" } },
            { second, { "СЛЕД ГРЕШНАТА" } },
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QJsonObject read = readArchive(it.key());
            QVERIFY2(read.value("ok").toBool(), qPrintable(it.key()));
            QCOMPARE(read.value("comment").toString(), QStringLiteral("Service bases"));
            // Unpacked by Python's zip module and read by the sqlcipher tool.
            const QString into = m_fx.fresh("unpacked");
            QString error;
            zipTool({ "extract", it.key(), into }, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The condition leaves out rows with an empty name, and SkipEmptyParts drops the empty
            // piece after the last line of the tool's output, so only the marks are compared.
            QCOMPARE(Fixtures::sqlcipher(into + "shop.mdb", DatabaseKey::builtIn(),
                         "SELECT Marka FROM Marka WHERE Marka <> '' ORDER BY Marka;")
                         .split('\n', Qt::SkipEmptyParts),
                it.value());
        }
        QCOMPARE(changes(), 0);
        // The second restore brought back the archive that was wanted: its mark is there exactly
        // once.
        QCOMPARE(
            m_fx.db().scalar("SELECT count(*) FROM Marka WHERE Marka = ?", { QStringLiteral("ПРАВИЛНА") }).toInt(), 1);

        // Writes 51 dated names, one more than the fifty that are kept, so exactly the oldest must
        // go. Had the two archives made before the restores been counted, there would be 53 and
        // three would go. Day numbers above 31 are counted like the others.
        for (int day = 1; day <= 51; ++day)
            QVERIFY(Fixtures::writeFile(
                m_archives + QStringLiteral("2026.10.%1 10-00.srv").arg(day, 2, 10, QChar('0')), "old"));
        QCOMPARE(ArchiveRules::removeOldArchives(m_archives), QStringList { "2026.10.01 10-00.srv" });
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
    }

    // The archive of the current data cannot be written: nothing is
    // replaced, and the operator reads why.
    void currentDataNotArchived()
    {
        const QString archive = m_archives + "good.srv";
        // A sound archive is made first, so the restore can fail only at archiving the current
        // data.
        m_fx.prompt()->choose(archive);
        window().createArchive();
        QVERIFY(waitForEnd());
        // The archive folder setting now names a file.
        QVERIFY(Fixtures::writeFile(m_fx.root() + "blocked", "not a folder"));
        CurrentSettings::current().eDirArch = m_fx.root() + "blocked";
        addChange();
        // Taken after addChange(), because the refusal must keep the operator's latest data and
        // not merely some earlier state.
        const QMap<QString, QByteArray> before = folderPicture(m_fx.data());
        // Making the good archive has already reopened the database once, so the count is compared
        // with this value and not with zero.
        const int reopened = m_reopened;
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        m_fx.prompt()->choose(archive);
        window().restoreArchive();
        QCOMPARE(m_fx.prompt()->last().kind, Kind::Error);
        QCOMPARE(m_fx.prompt()->last().text,
            RestoreFailed
                + QStringLiteral("\rТекущите данни не могат да бъдат архивирани преди възстановяването "
                                 "(няма папка за архиви). Данните не са променени."));
        QCOMPARE(folderPicture(m_fx.data()), before);
        QCOMPARE(m_reopened, reopened);
        QVERIFY(m_fx.db().isOpen());
        QCOMPARE(changes(), 1);
    }

    void cancelled()
    {
        // No file has been scripted, which the window meets as a cancelled file dialog. The
        // database must not be closed before a file is chosen.
        window().createArchive();
        QCOMPARE(m_fx.prompt()->last().kind, Kind::SaveFile);
        QVERIFY(!window().busy());
        QVERIFY(!window().isVisible());
        QVERIFY(m_fx.db().isOpen());
        QVERIFY(m_main->isEnabled());
        QCOMPARE(m_reopened, 0);

        // Clears the calls recorded so far, so the count below covers the restore alone: a No to
        // the question must end it with no file dialog.
        m_fx.prompt()->clear();
        m_fx.prompt()->answer(Prompt::Answer::No);
        window().restoreArchive();
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QVERIFY(!window().busy());

        // With a Yes the file dialog does appear, and cancelling it there must leave everything as
        // it was too.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        window().restoreArchive();
        QCOMPARE(m_fx.prompt()->last().kind, Kind::OpenFile);
        QVERIFY(m_fx.db().isOpen());
        QVERIFY(!window().isVisible());
    }

    // Saving the archive over the database would destroy it.
    void targetIsAnArchivedFile()
    {
        const QByteArray live = Fixtures::fileHash(m_fx.databasePath());
        // The operator picks the live database itself as the target. The refusal names the path
        // just as it was chosen, with no .srv added.
        m_fx.prompt()->choose(m_fx.databasePath());
        window().createArchive();
        QCOMPARE(m_fx.prompt()->last().kind, Kind::Error);
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Архивът не може да бъде записан върху файл, който се архивира:\r%1\r"
                           "Моля, изберете друго име за архива.")
                .arg(m_fx.databasePath()));
        QCOMPARE(Fixtures::fileHash(m_fx.databasePath()), live);
        QVERIFY(m_fx.db().isOpen());
        QVERIFY(!window().busy());
    }

    void hostileArchives_data()
    {
        // Tells the zip tool how to build the archive; "plain" is a well-formed one.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("database"); // what goes into the archive as shop.mdb
        // Chooses between the two messages: a warning with a fixed text, or an error with a
        // reason. The reason column stays empty when this is true.
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("reason"); // the second line of a refusal
        const QString badName = QStringLiteral("Архивът съдържа недопустимо име на файл.");
        const QString damaged = QStringLiteral("Архивът е повреден.");
        QTest::newRow("bit flipped") << "bit flip"
                                     << "good" << true << QString();
        QTest::newRow("truncated") << "truncated"
                                   << "good" << true << QString();
        QTest::newRow("empty") << "empty"
                               << "good" << true << QString();
        QTest::newRow("not a zip") << "not a zip"
                                   << "good" << true << QString();
        QTest::newRow("../ name") << "dot-dot"
                                  << "good" << false << badName;
        QTest::newRow("absolute name") << "absolute"
                                       << "good" << false << badName;
        QTest::newRow("backslash name") << "backslash"
                                        << "good" << false << badName;
        // libzip's consistency check refuses the archive as it opens it.
        QTest::newRow("duplicate names") << "duplicate"
                                         << "good" << true << QString();
        QTest::newRow("symbolic link") << "symbolic link"
                                       << "good" << false << badName;
        QTest::newRow("unknown name") << "unknown name"
                                      << "good" << false << badName;
        // Such an archive opens normally and its names are in order, so it is refused with a
        // reason and not as unreadable.
        QTest::newRow("declared size is a lie") << "size lie"
                                                << "good" << false << damaged;
        // From here on the archive itself is well formed and the database inside it is what must
        // be refused.
        QTest::newRow("another key") << "plain"
                                     << "another key" << false
                                     << QStringLiteral("Архивът е от друга база данни (друг ключ).");
        QTest::newRow("integrity check fails") << "plain"
                                               << "damaged" << false << damaged;
        QTest::newRow("not the shop's tables")
            << "plain"
            << "foreign" << false << QStringLiteral("Базата данни в архива не е база данни на програмата.");
        QTest::newRow("invoice number 12A") << "plain"
                                            << "not upgradable" << false
                                            << QStringLiteral("Базата данни в архива не може да бъде обновена: "
                                                              "номерът на документ „12A“ не е число.");
    }

    // Each leaves the data folder as it was, the program on its database and
    // the right message on the screen.
    void hostileArchives()
    {
        QFETCH(QString, kind);
        QFETCH(QString, database);
        QFETCH(bool, unreadable);
        QFETCH(QString, reason);

        // The databases are prepared outside the data folder, so the picture of that folder taken
        // later shows only what the restore did.
        const QString sources = m_fx.fresh("sources");
        QString db = sources + "shop.mdb";
        if (database == "good") {
            QVERIFY(QFile::copy(m_fx.databasePath(), db));
        } else if (database == "another key") {
            db = Fixtures::makeDatabase(sources, "not the shop's key");
        } else if (database == "damaged") {
            QVERIFY(QFile::copy(m_fx.databasePath(), db));
            Database damaged;
            damaged.open(db, DatabaseKey::builtIn());
            damaged.exec("CREATE TABLE junk (t TEXT)");
            // Two hundred rows of 500 characters are about 100,000 bytes, enough to fill many
            // pages.
            for (int i = 0; i < 200; ++i)
                damaged.exec("INSERT INTO junk VALUES (?)", { QString(500, 'x') });
            // Its pages stay in the file with nothing pointing at them.
            damaged.exec("PRAGMA writable_schema = ON");
            // With its schema row gone, the table no longer owns those pages. The file still opens
            // with the right key, and an integrity check reports them as unused.
            damaged.exec("DELETE FROM sqlite_master WHERE name = 'junk'");
        } else if (database == "not upgradable") {
            // A file of an earlier version, its invoice numbers still text.
            QVERIFY(QFile::copy(m_fx.databasePath(), db));
            try {
                Database older;
                older.open(db, DatabaseKey::builtIn());
                // The number column becomes text with two values: "0000000011" can be turned into
                // a number and "12A" cannot, so the upgrade has to stop at the second and name it.
                older.exec("DROP TABLE FactData");
                older.exec("CREATE TABLE FactData (FactNo TEXT, EndSum REAL, Deleted TEXT)");
                older.insert("FactData", { { "FactNo", QStringLiteral("0000000011") } });
                older.insert("FactData", { { "FactNo", QStringLiteral("12A") } });
            } catch (const StoreError &e) {
                QFAIL(qPrintable(e.message()));
            }
        } else {
            Database foreign;
            // The right key but none of the program's tables, so neither the key nor the integrity
            // check can be what refuses it.
            foreign.open(db, DatabaseKey::builtIn(), true);
            foreign.exec("CREATE TABLE notes (t TEXT)");
        }
        const QString archive = m_archives + "hostile.srv";
        QDir().mkpath(m_archives);
        QString error;
        zipTool({ "make", kind, archive, db, m_fx.data() + "serv_order.html" }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QMap<QString, QByteArray> before = folderPicture(m_fx.data());
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        m_fx.prompt()->choose(archive);
        window().restoreArchive();

        // The refusal comes after the question and the file dialog, so it is the last call
        // recorded.
        const ScriptedPrompt::Call message = m_fx.prompt()->last();
        if (unreadable) {
            QCOMPARE(message.kind, Kind::Warning);
            QCOMPARE(message.caption, QStringLiteral("Внимание"));
            QCOMPARE(message.text, Unreadable);
        } else {
            QCOMPARE(message.kind, Kind::Error);
            QCOMPARE(message.caption, QStringLiteral("Грешка"));
            QCOMPARE(message.text, RestoreFailed + '\r' + reason);
        }
        // Refused before anything was replaced: the database was never
        // closed, and nothing was archived for a restore that did not happen.
        QCOMPARE(m_reopened, 0);
        QVERIFY(QDir(m_archives).entryList({ "преди*" }, QDir::Files).isEmpty());
        QVERIFY(!window().busy());
        QVERIFY(!m_notice->isVisible());
        QVERIFY(m_fx.db().isOpen());
        QVERIFY(m_main->isEnabled());
        QCOMPARE(folderPicture(m_fx.data()), before);
        // Names that climb with ../ or start at the root would put files outside the data folder,
        // where the comparison above does not look, so two such places are checked here.
        QVERIFY(!QFile::exists(m_fx.root() + "serv_order.html"));
        // A file of this name may have been left in the shared folder by something else, so only
        // one written within the last minute counts. File times come from the system clock, hence
        // currentDateTime() and not the fixed Clock.
        QVERIFY(!QFile::exists("/tmp/serv_order.html")
            || QFileInfo("/tmp/serv_order.html").lastModified() < QDateTime::currentDateTime().addSecs(-60));
        QCOMPARE(m_fx.db().scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
    }

    void timerIntervals_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("minutes"); // 0: stopped
        QTest::newRow("off") << false << 0 << 0;
        QTest::newRow("15 minutes") << true << 0 << 15;
        QTest::newRow("30 minutes") << true << 1 << 30;
        QTest::newRow("60 minutes") << true << 2 << 60;
        // Index 7 is none of the three choices. The result is 30 minutes, not the 5 milliseconds
        // the timer is running with when it is restarted.
        QTest::newRow("another index: as it was") << true << 7 << 30;
    }

    void timerIntervals()
    {
        QFETCH(bool, on);
        QFETCH(int, index);
        QFETCH(int, minutes);
        CurrentSettings::current().chkArchTime = on;
        CurrentSettings::current().cmbMin = index;
        // Set running with an odd interval first, so the "off" row shows that the timer is really
        // stopped and the others that the interval is really replaced.
        window().archiveTimer()->start(5);
        window().restartTimer();
        QCOMPARE(window().archiveTimer()->isActive(), minutes > 0);
        // The interval is in milliseconds: 15 minutes give 15 * 60 * 1000 = 900000.
        if (minutes > 0)
            QCOMPARE(window().archiveTimer()->interval(), minutes * 60 * 1000);
    }

    // The timer's archive is named by the time; it records its success and
    // starts the timer again.
    void timedArchive()
    {
        CurrentSettings::current().chkArchTime = true;
        CurrentSettings::current().cmbMin = 0;
        QSignalSpy status(&window(), &srArhiv::statusChanged);
        // Shortens a minute to 2 milliseconds, so the 15 minutes of index 0 pass in 30. It has to
        // come before restartTimer(), which sets the interval.
        window().setMinuteLength(2);
        window().restartTimer();
        const QString archive = m_archives + "2026.12.16 17-05.srv";
        // At least one, because the timer starts again after each archive and may fire more than
        // once before this is checked. With the clock fixed, every repeat has the same file name.
        QTRY_VERIFY(status.count() >= 1);
        QVERIFY(window().archiveTimer()->isActive());
        // Stops the timer before the file is read, so no further archive can be written during the
        // checks.
        CurrentSettings::current().chkArchTime = false;
        window().restartTimer();
        QVERIFY(!window().archiveTimer()->isActive());
        QVERIFY(QFile::exists(archive));
        QCOMPARE(status.first().value(0).toString(), QStringLiteral("Последен архив: 16.12.2026 17:05"));
        QCOMPARE(status.first().value(1).toBool(), false);
        QVERIFY(!window().isVisible());
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QVERIFY(readArchive(archive).value("ok").toBool());
    }

    void olderArchive_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("restored all the same") << true;
        QTest::newRow("not wanted") << false;
    }

    // An archive made at invoice 56, restored after 57 was issued: the
    // operator is told before anything is replaced and may go on; the
    // restored database then knows 57 already, whatever the settings say.
    void olderArchive()
    {
        QFETCH(bool, goOn);
        Database &db = m_fx.db();
        // Records an invoice in two ways: as a row, which highestStored() finds, and as the mark
        // of the last issued number, which storedMark() reads. The end of the test needs to tell
        // them apart.
        const auto issue = [&db](qlonglong number) {
            db.insert("FactData", { { "idFact", number }, { "FactNo", InvoiceNumbering::padded(number) } });
            FactIssuedTable::raise(db, number);
        };
        issue(56);
        m_fx.prompt()->choose(m_archives + "at 56");
        window().createArchive();
        QVERIFY(waitForEnd());
        const QString archive = m_archives + "at 56.srv";
        QString manifest;
        // The archive carries a text manifest whose last line holds the last issued number. That
        // is how a restore can learn that the archive is older than the current data.
        for (const QJsonValue &entry : readArchive(archive).value("entries").toArray()) {
            if (entry.toObject().value("name").toString() == "manifest.txt")
                manifest = entry.toObject().value("text").toString();
        }
        QVERIFY2(manifest.endsWith("\nLast issued invoice number\t56\n"), qPrintable(manifest));

        issue(57);
        const QMap<QString, QByteArray> before = folderPicture(m_fx.data());
        // Cleared so that the three calls counted below are the restore's own: the overwrite
        // question, the file dialog and the warning about the older archive.
        m_fx.prompt()->clear();
        // The first answer agrees to overwrite the data; the second replies to the warning and
        // differs between the two rows.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, goOn ? Prompt::Answer::Yes : Prompt::Answer::No });
        m_fx.prompt()->choose(archive);
        window().restoreArchive();

        QCOMPARE(m_fx.prompt()->calls().size(), 3);
        const ScriptedPrompt::Call told = m_fx.prompt()->last();
        QCOMPARE(told.kind, Kind::Question);
        QCOMPARE(told.caption, QStringLiteral("Съобщение"));
        QCOMPARE(told.text, ArchiveRules::olderArchiveText(56, 57));
        QVERIFY(told.text.contains(QStringLiteral("последната издадена е № 0000000057")));
        QCOMPARE(told.icon, Prompt::Icon::Warning);
        QCOMPARE(told.defaultAnswer, Prompt::Answer::No);
        if (goOn)
            // The notice names the archive of the data the restore replaced.
            QCOMPARE(m_notice->text(),
                QStringLiteral("Възстановяването от архива е успешно. "
                               "Предишните данни са в архива „преди възстановяване 2026.12.16 17-05.srv“"));
        QVERIFY(waitForEnd());
        QVERIFY(db.isOpen());
        QVERIFY(m_main->isEnabled());
        if (!goOn) {
            QCOMPARE(folderPicture(m_fx.data()), before);
            QCOMPARE(InvoiceNumbering::highestStored(db), 57);
            return;
        }
        // The rows went back to 56 with the archive, but the mark of 57 was carried into the
        // restored database. The next number is therefore 58, and 57 is not given out twice. The
        // settings hold 0, so 58 can come only from the database.
        QCOMPARE(InvoiceNumbering::highestStored(db), 56);
        QCOMPARE(InvoiceNumbering::storedMark(db), 57);
        QCOMPARE(InvoiceNumbering::mark(m_settings.get()), 0);
        QCOMPARE(InvoiceNumbering::next(db, m_settings.get()), std::optional<qlonglong>(58));
    }

    // While a manual archive shows its result, nothing else starts.
    void oneAtATime()
    {
        QDir().mkpath(m_archives);
        // One file more than the fifty that are kept, so a cleanup that ran too early would show
        // in the count.
        for (int i = 0; i < 51; ++i)
            QVERIFY(Fixtures::writeFile(
                m_archives + QStringLiteral("2020.01.%1 10-00.srv").arg(i + 1, 2, 10, QChar('0')), "a"));
        // With timed archives on, the timer would normally be running; it must pause while the
        // window is busy and start again at the end.
        CurrentSettings::current().chkArchTime = true;
        m_fx.prompt()->choose(m_archives + "manual.srv");
        window().createArchive();
        QVERIFY(window().busy());
        QVERIFY(!window().archiveTimer()->isActive());
        const int asked = int(m_fx.prompt()->calls().size());
        // Each of these five must return without a dialog and without touching the folder.
        window().createArchive();
        window().restoreArchive();
        window().archiveOnTime();
        window().archiveOnExit();
        window().removeOldArchives();
        QCOMPARE(m_fx.prompt()->calls().size(), asked);
        // Still 51: a timed archive would have made it 52 and a cleanup 50. The manual archive
        // does not match the pattern, and the one made on exit is looked for by name below.
        QCOMPARE(QDir(m_archives).entryList({ "20*.srv" }).size(), 51);
        QVERIFY(!QFile::exists(m_archives + "AutoArchive.srv"));
        QVERIFY(waitForEnd());
        QVERIFY(window().archiveTimer()->isActive());
        // The same call that did nothing while the window was busy now removes one file.
        window().removeOldArchives();
        QCOMPARE(QDir(m_archives).entryList({ "20*.srv" }).size(), 50);
    }

    // The program itself: closing it twice leaves the archive and its backup,
    // and the status bar tells of the last one.
    void onExitFromTheProgram()
    {
        // The documents and config folders stay between the two runs, so the second start finds
        // the archive and the record of it left by the first.
        for (int run = 0; run < 2; ++run) {
            Application::Environment env;
            env.folders.documents = m_fx.root() + "Documents/";
            env.folders.config = m_fx.root() + "config/";
            env.folders.program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
            env.instanceFolder = m_fx.fresh("run");
            env.mountInfoFile = m_fx.root() + "mountinfo";
            env.showSplash = false;
            // One writable root mount in the format of Linux's mountinfo, so the program reads
            // this file instead of depending on the mounts of the machine.
            QVERIFY(Fixtures::writeFile(env.mountInfoFile, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"));
            QDir().mkpath(env.folders.documents);
            Application app(env, *m_fx.prompt());
            QCOMPARE(app.start(), Application::Outcome::Running);
            auto *status = app.mainWindow()->findChild<QLabel *>("lbArchive");
            QVERIFY(status);
            QCOMPARE(status->text(),
                run == 0 ? QStringLiteral("Последен архив: няма") : QStringLiteral("Последен архив: 16.12.2026 17:05"));
            QVERIFY(app.mainWindow()->action(Commands::Archive)->isEnabled());
            QVERIFY(app.mainWindow()->action(Commands::Restore)->isEnabled());
            // Otherwise close() would ask first, and no answer is scripted for that.
            app.mainWindow()->setAskBeforeClosing(false);
            app.mainWindow()->close();
            // The archive is made while the window closes. The label can still be read because the
            // application lives until the end of this pass of the loop.
            QCOMPARE(status->text(), QStringLiteral("Последен архив: 16.12.2026 17:05"));
        }
        const QString folder = m_fx.root() + "Documents/Service Archives/";
        // The archives go under the documents folder given above, not into m_archives. The first
        // close writes AutoArchive.srv; the second keeps that one as the backup and writes a new
        // one.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({ "AutoArchive.srv", "backup of AutoArchive.srv" }));
        QVERIFY(readArchive(folder + "AutoArchive.srv").value("ok").toBool());
    }
};

// Supplies main() with an application object, which the widgets need. Because the Q_OBJECT class
// is declared in a .cpp file, its moc file has to be included after it.
QTEST_MAIN(TestSrArhiv)
#include "test_srarhiv.moc"
