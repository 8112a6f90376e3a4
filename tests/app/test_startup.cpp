/*
 * Runs the application's start-up against throwaway folders and checks what it leaves behind: its
 * outcome, messages, windows, settings file, database and file modes. A case that starts the
 * application first prepares a Home, then passes its environment and a ScriptedPrompt to an
 * Application, and reads the results back through the application or straight from disk. The order
 * matters: folders, settings and the mount table must be ready before start() is called, and Home
 * must outlive the application that works inside it. Cases about a later start use the same Home
 * again, since the settings and data left there are the state carried over. Changes to
 * process-wide state, such as limits, environment, current folder or account, are undone before
 * the outcome is compared, because a failed comparison returns at once.
 */
#include "Fixtures.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/OpenDataStore.h"
#include "app/RegisterRoute.h"
#include "app/RegisterWindow.h"
#include "app/frmHelp.h"
#include "app/frmNastr.h"
#include "app/srvMain.h"
#include "grid/GridView.h"
#include "invoice/fmSprFact.h"
#include "secondhand/frmSndHand.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "widgets/Desktop.h"
#include "widgets/FloatingPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ErrorCaption = QStringLiteral("Грешка");
const QString CannotOpen = QStringLiteral("Не може да се отвори базата данни!");

// Creates the parent folders first, so a caller may name a file in a folder that does not exist
// yet. An existing file is truncated, which lets a case replace what Home wrote. A failed QVERIFY
// here returns only from this helper: the case is marked failed, but its caller runs on.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A home of its own for each case: documents, settings, a program folder
// holding the initial database the build made and a template beside it.
struct Home {
    // Deletes the whole tree when Home goes out of scope, so Home is declared before any
    // Application that has files open in it.
    QTemporaryDir dir;
    Application::Environment env;

    // Makes the documents, program and lock folders but not the data folder, so whatever a case
    // finds in the data folder was put there by the start-up or by the case itself.
    Home()
    {
        // The folder paths end in a slash because file names are appended to them directly, as
        // with the program folder below.
        env.folders.documents = dir.filePath(QStringLiteral("Documents/"));
        env.folders.config = dir.filePath(QStringLiteral("config/"));
        env.folders.program = dir.filePath(QStringLiteral("program/"));
        env.instanceFolder = dir.filePath(QStringLiteral("run"));
        env.mountInfoFile = dir.filePath(QStringLiteral("mountinfo"));
        env.showSplash = false;
        QDir().mkpath(env.folders.documents);
        QDir().mkpath(env.folders.program);
        QDir().mkpath(env.instanceFolder);
        // The macro must expand to a string literal ending in a slash, since the compiler joins it
        // with the file name next to it.
        QFile::copy(QStringLiteral(QUILLMAR_PROGRAM_DIR "shop.mdb"), env.folders.program + QStringLiteral("shop.mdb"));
        writeText(env.folders.program + QStringLiteral("serv_order.html"), "<html>%servicename</html>");
        // A mount table with one local ext4 root, read in place of the machine's own, so that the
        // result does not depend on where the tests run.
        writeText(env.mountInfoFile, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
    }

    QString dataFolder() const { return env.folders.defaultDataFolder(); }
    QString settingsFile() const { return env.folders.settingsFile(); }
};

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
// comparison with 0700 also fails on a stray special bit. A path that cannot be examined gives -1,
// which equals no mode.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Fills `file` and then deletes most of it, so that a start-up finds space to
// reclaim and would compact it.
void leaveFreePages(const QString &file)
{
    Database db;
    db.open(file, DatabaseKey::builtIn());
    db.exec(QStringLiteral("CREATE TABLE filler (t TEXT)"));
    // One transaction around the 400 inserts saves a separate commit for every row.
    db.begin();
    for (int i = 0; i < 400; ++i)
        db.exec(QStringLiteral("INSERT INTO filler VALUES (?)"), { QString(1000, QLatin1Char('x')) });
    db.commit();
    // By default SQLite keeps emptied pages in the file as free pages. Some 400,000 characters of
    // text are gone, yet the file stays as large as before until it is compacted.
    db.exec(QStringLiteral("DELETE FROM filler"));
}

// Writes go to the file as the account `uid` would make them: root passes
// over every mode, so a test of a folder that refuses writes runs as another
// account while root.
struct AsAccount {
    // Stays false when the process is not root, and the destructor then has nothing to undo.
    bool switched = false;
    explicit AsAccount(uid_t uid)
    {
        // The group goes first: once the effective user is no longer root, the process may not
        // change its group. The same number serves as user and group id.
        if (geteuid() == 0)
            switched = ::setegid(uid) == 0 && ::seteuid(uid) == 0;
    }
    ~AsAccount()
    {
        // Goes back in the opposite order, since regaining the root user is what allows the group
        // to be set. Only the effective ids were changed, so the real user is still root and may
        // return.
        if (switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
};

// Answers the settings window that start-up opens while the shop's data are
// missing, as the operator must: fills them in, stores them and leaves.
std::unique_ptr<QTimer> fillSettingsWhenShown(Application &app, int &shown)
{
    // The lambda holds references to app and shown, so both must outlive the timer. Callers keep
    // the returned pointer in a variable declared after them; destroying it ends the polling.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&app, &shown] {
        frmNastr *w = app.settingsWindow();
        // The window object exists, hidden, as soon as start-up is done, so its presence is not
        // enough: the timer waits until it is the active modal window. A timer is needed because a
        // modal window runs its own event loop, in which the timer still fires.
        if (!w || QApplication::activeModalWidget() != w)
            return;
        // Counts ticks that found the window open. If storing is refused the window stays, and the
        // next tick 20 ms later counts again, so a count of 1 also tells that the first attempt
        // was accepted.
        ++shown;
        const QList<std::pair<const char *, QString>> fields
            = { { "eShopName", QStringLiteral("Техномаг") }, { "eShopAdres", QStringLiteral("Варна, 052 600 600") },
                  { "eFirm", QStringLiteral("Техномаг ООД") }, { "eAdres", QStringLiteral("Варна, ул. Шипка 4") },
                  { "eMol", QStringLiteral("Иван Петров") }, { "eBul", QStringLiteral("103456789") } };
        // Each name must be the object name of a QLineEdit in the window, as the result of the
        // search is used without a check.
        for (const auto &[name, text] : fields)
            w->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
        if (w->saveFirm())
            w->reject();
    });
    timer->start();
    return timer;
}

} // namespace

// Qt Test runs the private slots as cases, in the order they are declared. A slot whose name ends
// in _data is not a case itself: it supplies the rows for the slot of the same name without that
// ending.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Follows a first start from the empty home to the working window: files copied, settings
    // recorded, then the commands that the main window offers.
    void firstStartFillsTheDataFolder()
    {
        Home home;
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);

        QVERIFY(prompt.calls().isEmpty());
        QVERIFY(app.firstRun());
        QCOMPARE(app.dataFolder(), home.dataFolder());
        QVERIFY(QFile::exists(home.dataFolder() + QStringLiteral("shop.mdb")));
        QVERIFY(QFile::exists(home.dataFolder() + QStringLiteral("serv_order.html")));
        // Reads the file with plain QSettings instead of the application's own store, so that the
        // key names and stored text are checked exactly as they lie on disk.
        QSettings raw(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Database path")).toString(), home.dataFolder());
        QVERIFY(raw.value(QStringLiteral("Database path")).toString().endsWith(QLatin1Char('/')));
        QCOMPARE(raw.value(QStringLiteral("Auto archive on exit")).toString(), QStringLiteral("1"));

        QVERIFY(app.mainWindow()->isVisible());
        // The two spaces are expected: the shop's name belongs between them and is still empty.
        // With a name stored, the title reads as in missingShopDataOpenSettings.
        QCOMPARE(app.mainWindow()->windowTitle(), QStringLiteral("Mагазин  - ver. 1.32.30"));
        QVERIFY(app.mainWindow()->action(Commands::Services)->isEnabled());
        // Id 0 is the shop's own service, present from the start. Services added later have higher
        // ids, which motherServiceAddedOnce relies on.
        QCOMPARE(app.database().scalar(QStringLiteral("SELECT Name FROM Services WHERE id = 0")).toString(),
            QStringLiteral("Собствен сервиз"));

        // "Справка" of the second-hand group opens its register, once.
        srvMain *main = app.mainWindow();
        QVERIFY(main->commandEnabled(Commands::SecondHandRegister));
        main->runCommand(Commands::SecondHandRegister);
        RegisterWindow *secondHand = main->secondHandRegister()->current();
        QVERIFY(secondHand && qobject_cast<frmSndHand *>(secondHand->widget()));
        QVERIFY(secondHand->widget()->isVisible());
        // Running the command again must bring back the same window object, not a second one,
        // hence the pointer comparison and the count of one subwindow.
        main->runCommand(Commands::SecondHandRegister);
        QCOMPARE(main->secondHandRegister()->current(), secondHand);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);

        // "Справка фактури" opens the invoice register modally, empty with its
        // criteria, each time anew.
        QVERIFY(main->action(Commands::InvoiceRegister)->isEnabled());
        QList<QObject *> opened;
        for (int run = 0; run < 2; ++run) {
            // Queued before the command runs, because runCommand does not return while the modal
            // window is open. The callback fires inside that window's event loop, checks it and
            // closes it.
            QTimer::singleShot(0, main, [&opened] {
                auto *w = qobject_cast<fmSprFact *>(QApplication::activeModalWidget());
                if (!w || !w->grid()->isEmpty() || w->criteria()->isHidden())
                    return;
                // Recorded only after the checks above have passed, so two entries mean that both
                // runs opened a proper window. Only the number of entries is used afterwards,
                // since the windows may be gone by then.
                opened << w;
                w->reject();
            });
            main->runCommand(Commands::InvoiceRegister);
        }
        QCOMPARE(opened.size(), 2);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The inner block ends the first application before the second starts. While it ran, the
    // second would report AnotherInstance, as both share the lock folder.
    void secondStartIsNoFirstRun()
    {
        Home home;
        ScriptedPrompt prompt;
        {
            Application first(home.env, prompt);
            QCOMPARE(first.start(), Application::Outcome::Running);
        }
        Application again(home.env, prompt);
        QCOMPARE(again.start(), Application::Outcome::Running);
        QVERIFY(!again.firstRun());
        QVERIFY(prompt.calls().isEmpty());
    }

    // A data folder that already holds a database keeps it; only the
    // missing files are copied.
    void existingDatabaseIsKept()
    {
        Home home;
        QDir().mkpath(home.dataFolder());
        const QString mine = Fixtures::makeDatabase(home.dataFolder(), DatabaseKey::builtIn());
        {
            // The block closes this connection before the application opens the same file.
            Database db;
            db.open(mine, DatabaseKey::builtIn());
            db.insert(QStringLiteral("Marka"), { { QStringLiteral("Marka"), QStringLiteral("ГОРЕНИЕ") } });
        }
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);
        // Still a first run, although a database was there: the settings file did not name a data
        // folder yet.
        QVERIFY(app.firstRun());
        // The row inserted above is read back through the application, which shows that the
        // program's own copy did not replace the file.
        QCOMPARE(
            app.database().scalar(QStringLiteral("SELECT Marka FROM Marka")).toString(), QStringLiteral("ГОРЕНИЕ"));
        QVERIFY(QFile::exists(home.dataFolder() + QStringLiteral("serv_order.html")));
    }

    void pathWithoutTrailingSeparator()
    {
        Home home;
        const QString folder = home.dir.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(folder);
        Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        // The odd letter case is deliberate: the key must be found whatever its case, as elsewhere
        // it is written "Database path". The folder is stored without its final slash, and the
        // start-up has to add it.
        SettingsStore(home.settingsFile()).setString(QStringLiteral("database PATH"), folder);
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);
        QVERIFY(!app.firstRun());
        QCOMPARE(app.dataFolder(), folder + QLatin1Char('/'));
        // With a usable path in the settings, the default data folder must not even be created.
        QVERIFY(!QDir(home.dataFolder()).exists());
    }

    // The kind selects how failures() prepares the files; the caption and message are what the
    // single error box must then show, compared character for character, including the \r that
    // separates lines.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << "missing" << ErrorCaption << "Не е намерена базата данни!";
        QTest::newRow("not a database") << "garbage" << ErrorCaption << CannotOpen;
        QTest::newRow("another key") << "wrong key" << ErrorCaption << CannotOpen;
        QTest::newRow("failed upgrade") << "bad number" << ErrorCaption << CannotOpen;
        QTest::newRow("network drive") << "network" << ErrorCaption
                                       << "Не се опитвайте да стартирате тази програма през мрежата!\r"
                                          "Програмата е предвидена да работи само на локален компютър!";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        Home home;
        const QString folder = home.dir.filePath(QStringLiteral("data/"));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("shop.mdb");
        // The kind "missing" matches no branch, so its folder stays empty.
        if (kind == QLatin1String("garbage")) {
            writeText(file, QByteArray(4096, 'z'));
        } else if (kind == QLatin1String("wrong key")) {
            // A sound database, but encrypted with a different key, so it opens for nobody who
            // uses the built-in one. The message is the same as for a file that is no database at
            // all.
            Fixtures::makeDatabase(folder, "a key of another installation");
        } else if (kind == QLatin1String("bad number")) {
            {
                Database db;
                db.open(file, DatabaseKey::builtIn(), true);
                // The file opens with the right key, but the invoice number is the text "No 15"
                // and not a number, and the upgrade has to fail on it.
                db.exec(QStringLiteral(
                    "CREATE TABLE FactData (id INTEGER PRIMARY KEY, FactNo VARCHAR(10), EndSum DOUBLE)"));
                db.exec(QStringLiteral("INSERT INTO FactData (FactNo, EndSum) VALUES ('No 15', 10)"));
            }
            // Worth compacting: a refused file must not be rewritten all the same.
            leaveFreePages(file);
        } else if (kind == QLatin1String("network")) {
            // Both mounts cover the program folder, the root and the more exact nfs4 one, and the
            // more exact one must decide. cleanPath removes the final slash, because mount points
            // are listed without it: ".../program/" becomes ".../program".
            writeText(home.env.mountInfoFile,
                QStringLiteral("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "40 22 0:50 / %1 rw - nfs4 server:/share rw\n")
                    .arg(QDir::cleanPath(home.env.folders.program))
                    .toUtf8());
        }
        // Left out for the network case, which checks below that no settings file exists after the
        // refusal.
        if (kind != QLatin1String("network"))
            SettingsStore(home.settingsFile()).setString(QStringLiteral("Database path"), folder);
        // Taken after all preparation and just before the start, so that any change to the hash
        // can only come from the start-up.
        const QByteArray before = Fixtures::fileHash(file);

        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Failed);
        // Exactly one message: a failure must not be reported a second time by a later step.
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, caption);
        QCOMPARE(prompt.last().text, message);
        QVERIFY(!app.mainWindow());
        QVERIFY(!app.database().isOpen());
        QCOMPARE(Fixtures::fileHash(file), before);
        // The network check comes before anything is written, so neither settings nor a data
        // folder may appear.
        if (kind == QLatin1String("network")) {
            QVERIFY(!QFile::exists(home.settingsFile()));
            QVERIFY(!QDir(home.dataFolder()).exists());
        }
    }

    // Another program reading the file (here the standard tool, inside a
    // transaction) keeps the compaction from running: the start goes on.
    void anotherProgramReadsTheFile()
    {
        Home home;
        const QString folder = home.dir.filePath(QStringLiteral("data/"));
        QDir().mkpath(folder);
        const QString file = Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        leaveFreePages(file);
        SettingsStore(home.settingsFile()).setString(QStringLiteral("Database path"), folder);

        // Needs the sqlcipher command-line tool on the machine; without it the case fails at
        // waitForStarted.
        QProcess reader;
        // Interactive, so that it answers each line at once rather than at its end.
        reader.start(QStringLiteral("sqlcipher"), { QStringLiteral("-interactive"), file });
        QVERIFY(reader.waitForStarted());
        // The key has to be given before anything is read from the file. BEGIN alone takes no lock
        // in SQLite: the SELECT after it does, and the open transaction then holds it.
        reader.write("PRAGMA key = '" + DatabaseKey::builtIn()
            + "';\nPRAGMA cipher_page_size = 4096;\n"
              "BEGIN;\nSELECT 'reading', count(*) FROM Services;\n");
        QByteArray answered;
        // Output may arrive in pieces, so it is gathered until the whole answer is there. Only
        // then is the read lock certain to be held, and starting the application sooner would test
        // nothing.
        QTRY_VERIFY((answered += reader.readAllStandardOutput()).contains("reading|1"));

        ScriptedPrompt prompt;
        {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
            QVERIFY2(prompt.calls().isEmpty(), qPrintable(prompt.texts().join(QLatin1Char('\n'))));
            QCOMPARE(app.database().scalar(QStringLiteral("SELECT count(*) FROM Services")).toInt(), 1);
        }
        // The end of its input makes the tool quit. This comes after the application has gone, so
        // the lock lasted through its whole run.
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished());
    }

    // The data folder and the database are the owner's alone: made so on the
    // first start, and closed when a later start finds them open to others.
    void dataKeptPrivate()
    {
        Home home;
        ScriptedPrompt prompt;
        {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
        }
        QCOMPARE(modeOf(home.dataFolder()), 0700);
        QCOMPARE(modeOf(home.dataFolder() + QStringLiteral("shop.mdb")), 0600);

        // The archive folder is made here by the test, after the first start, so that the second
        // start finds it open to others along with the data folder and the database.
        const QString archives = home.env.folders.documents + QStringLiteral("Service Archives");
        QVERIFY(QDir().mkpath(archives));
        QVERIFY(::chmod(QFile::encodeName(archives).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.dataFolder()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.dataFolder() + QStringLiteral("shop.mdb")).constData(), 0644) == 0);
        {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
        }
        QCOMPARE(modeOf(home.dataFolder()), 0700);
        QCOMPARE(modeOf(home.dataFolder() + QStringLiteral("shop.mdb")), 0600);
        QCOMPARE(modeOf(archives), 0700);
        // The modes are corrected silently: neither start may show a message about them.
        QVERIFY(prompt.calls().isEmpty());
    }

    // A first start whose copy fails (the disk full) does not record the data
    // folder: the next start is a first start again and completes it.
    void failedFirstCopyIsRetried()
    {
        Home home;
        ScriptedPrompt prompt;
        {
            // Files may not grow past 8 KiB: the copy of the database fails
            // as on a full disk.
            struct rlimit saved;
            // The old limit is kept because it applies to the whole process and would otherwise
            // hold for the cases that follow.
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
            // signal ignored, the write returns an error that the start-up can handle.
            auto previous = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = saved;
            // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
            // raise the soft one again.
            small.rlim_cur = 8192;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            Application app(home.env, prompt);
            // The outcome is kept and compared only after the limit and signal handler are back,
            // since a failed comparison would leave the function with both still changed.
            const Application::Outcome outcome = app.start();
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
            QCOMPARE(outcome, Application::Outcome::Failed);
        }
        QCOMPARE(prompt.texts(), QStringList { QStringLiteral("Не е намерена базата данни!") });
        // No partial copy may remain: the next start keeps a database that it finds and would take
        // the cut-off file for a real one.
        QVERIFY(!QFile::exists(home.dataFolder() + QStringLiteral("shop.mdb")));
        QVERIFY(!SettingsStore(home.settingsFile()).contains(QStringLiteral("Database path")));

        // Clears the first start's message, so that the check below speaks of the second start
        // alone.
        prompt.clear();
        Application again(home.env, prompt);
        QCOMPARE(again.start(), Application::Outcome::Running);
        QVERIFY(again.firstRun());
        QVERIFY(prompt.calls().isEmpty());
        QCOMPARE(SettingsStore(home.settingsFile()).string(QStringLiteral("Database path")), home.dataFolder());
    }

    // A "Database path" that names no folder by itself is as if missing: the
    // start is a first start, never a folder beside wherever it was started.
    void pathThatIsNoFullPath_data()
    {
        // The relative row names a folder that pathThatIsNoFullPath() creates, with a working
        // database, in the current folder. Resolving the path against that folder would thus
        // succeed and be noticed.
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "Velmora Quillmar Database/";
        QTest::newRow("blank") << " ";
    }

    void pathThatIsNoFullPath()
    {
        QFETCH(QString, path);
        Home home;
        SettingsStore(home.settingsFile()).setString(QStringLiteral("Database path"), path);
        QDir().mkpath(home.dir.filePath(QStringLiteral("cwd")));
        // The current folder belongs to the whole process, so it is put back right after start()
        // and before the first comparison.
        const QString started = QDir::currentPath();
        QDir::setCurrent(home.dir.filePath(QStringLiteral("cwd")));
        {
            // The folder started from holds a database of its own.
            QDir().mkpath(QStringLiteral("Velmora Quillmar Database"));
            Fixtures::makeDatabase(QStringLiteral("Velmora Quillmar Database"), DatabaseKey::builtIn());
        }
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        const Application::Outcome outcome = app.start();
        QDir::setCurrent(started);
        QCOMPARE(outcome, Application::Outcome::Running);
        QVERIFY(app.firstRun());
        QCOMPARE(app.dataFolder(), home.dataFolder());
        // The path of the opened file shows directly that the database in the current folder was
        // not used.
        QCOMPARE(app.database().path(), home.dataFolder() + QStringLiteral("shop.mdb"));
        // The unusable value is replaced by the full default path, so the next start finds a
        // proper one.
        QCOMPARE(SettingsStore(home.settingsFile()).string(QStringLiteral("Database path")), home.dataFolder());
    }

    // A data folder that refuses new files (while the file itself is
    // writable) is found at start-up, not at the first save that fails.
    void readOnlyDataFolder()
    {
        Home home;
        const QString folder = home.dir.filePath(QStringLiteral("data/"));
        QDir().mkpath(folder);
        const QString file = Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        SettingsStore(home.settingsFile()).setString(QStringLiteral("Database path"), folder);
        const QByteArray before = Fixtures::fileHash(file);
        // Run as root, the start happens under another account. Otherwise it is the runner's own,
        // and AsAccount changes nothing.
        const uid_t account = geteuid() == 0 ? 65534 : geteuid();
        // QTemporaryDir gives its folder to the owner alone, so the other account could not even
        // enter it without the wider mode and the change of owner.
        if (geteuid() == 0) {
            // The other account's own home, as it would be.
            QVERIFY(::chmod(QFile::encodeName(home.dir.path()).constData(), 0755) == 0);
            QProcess::execute(
                QStringLiteral("chown"), { QStringLiteral("-R"), QString::number(account), home.dir.path() });
        }
        // Mode 0500 lets the owner list and enter the folder but not create files in it. SQLite
        // needs to create its journal beside the database, so a writable file alone is not enough.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);

        ScriptedPrompt prompt;
        Application::Outcome outcome;
        {
            // Declared before the application and so destroyed after it: the application also
            // shuts down under this account. The end of the block restores root before the modes
            // are changed back.
            AsAccount as(account);
            Application app(home.env, prompt);
            outcome = app.start();
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // Compared only now that the folder is writable again, so that the temporary tree can be
        // deleted even if a check fails.
        QCOMPARE(outcome, Application::Outcome::Failed);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().caption, ErrorCaption);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().text,
            QStringLiteral("Папката на базата данни не позволява запис:\r%1\r"
                           "Моля, разрешете запис в нея и стартирайте програмата отново.")
                .arg(folder));
        QCOMPARE(Fixtures::fileHash(file), before);
    }

    // Without a runtime folder of the session, a folder that another account
    // put where the lock would go (holding a lock that looks alive) is not
    // taken for a running instance: the lock goes to a folder of the user's own.
    void plantedLockFolder()
    {
        if (geteuid() != 0)
            QSKIP("only root can make a folder that belongs to another account");
        Home home;
        // Saved because the environment is shared by the whole process. With HOME inside the test
        // folder and XDG_CACHE_HOME unset, the user's cache falls at home/.cache there, where the
        // lock is looked for below.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", QFile::encodeName(home.dir.filePath(QStringLiteral("home"))));
        qunsetenv("XDG_CACHE_HOME");
        const QString planted = home.dir.filePath(QStringLiteral("planted"));
        QDir().mkpath(planted);
        // Held by this running process, so it cannot be dismissed as a stale lock left by a dead
        // one. tryLock(0) does not wait.
        QLockFile theirs(planted + QStringLiteral("/Quillmar.lock"));
        QVERIFY(theirs.tryLock(0));
        QVERIFY(::chown(QFile::encodeName(planted + QStringLiteral("/Quillmar.lock")).constData(), 65534, 65534) == 0);
        ::chmod(QFile::encodeName(planted).constData(), 0777);
        // The folder must change owner as well as the lock file, since a folder of another account
        // is what this case sets up.
        QVERIFY(::chown(QFile::encodeName(planted).constData(), 65534, 65534) == 0);
        home.env.instanceFolder = planted;

        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        const Application::Outcome outcome = app.start();
        qputenv("HOME", savedHome);
        // qgetenv gives an empty result for an unset variable. Writing that back would define it
        // as empty, so it is left unset.
        if (!savedCache.isEmpty())
            qputenv("XDG_CACHE_HOME", savedCache);
        QCOMPARE(outcome, Application::Outcome::Running);
        QVERIFY(prompt.calls().isEmpty());
        // The foreign folder must be left as it was, with its mode not tightened the way the data
        // folder's is.
        QCOMPARE(modeOf(planted), 0777);
        const QString own = home.dir.filePath(QStringLiteral("home/.cache/Velmora/run"));
        QCOMPARE(modeOf(own), 0700);
        QVERIFY(QFile::exists(own + QStringLiteral("/Quillmar.lock")));
    }

    // The shop's untouched templates follow the program; an edited one that still
    // prints leva is named once and left as the shop wrote it.
    void templatesFollowTheProgram()
    {
        Home home;
        // Puts the full templates into the program folder, replacing the one-line serv_order.html
        // that Home wrote there.
        for (const QString &name : { QStringLiteral("serv_order.html"), QStringLiteral("consignation.html") }) {
            QVERIFY(Fixtures::writeFile(home.env.folders.program + name,
                Fixtures::readFile(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + name)));
        }
        ScriptedPrompt prompt;
        {
            Application first(home.env, prompt);
            QCOMPARE(first.start(), Application::Outcome::Running);
        }
        const QString fixtures = QStringLiteral(QUILLMAR_SOURCE_DIR "tests/documents/fixtures/");
        const QString card = home.dataFolder() + QStringLiteral("serv_order.html");
        const QString contract = home.dataFolder() + QStringLiteral("consignation.html");
        // Changing one phrase makes the contract differ from the template it came from, so it
        // counts as the shop's own work. The card below is put in place word for word and counts
        // as untouched.
        const QByteArray edited = Fixtures::readFile(fixtures + QStringLiteral("consignation-1.32.30.html"))
                                      .replace("Договор за консигнация", "Договор за комисион");
        QVERIFY(Fixtures::writeFile(card, Fixtures::readFile(fixtures + QStringLiteral("serv_order-1.32.30.html"))));
        QVERIFY(Fixtures::writeFile(contract, edited));

        // Two starts, because the update of the card must hold and the message about the contract
        // must not come back the second time.
        for (int start = 0; start < 2; ++start) {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
            QCOMPARE(Fixtures::readFile(card),
                Fixtures::readFile(home.env.folders.program + QStringLiteral("serv_order.html")));
            QCOMPARE(Fixtures::readFile(contract), edited);
        }
        // The same prompt served all three starts, so this is the total: one message, shown once.
        QCOMPARE(prompt.calls().size(), 1);
        QVERIFY2(prompt.texts().constFirst().contains(QDir::toNativeSeparators(contract)),
            qPrintable(prompt.texts().join(u'\n')));
        QVERIFY(!prompt.texts().constFirst().contains(QStringLiteral("serv_order.html")));
    }

    // Starts twice in the same home with a file describing the distributing service. The first
    // start must add it to the services, and the second must recognise it and add nothing.
    void motherServiceAddedOnce()
    {
        Home home;
        writeText(home.env.folders.motherServiceFile(),
            QStringLiteral(
                "[General]\nService=Сервиз Север\ne-mail=sever@example.bg\nAddress=гр. Варна\ncontact=Иван Иванов\n")
                .toUtf8());
        ScriptedPrompt prompt;
        for (int start = 0; start < 2; ++start) {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
            QCOMPARE(
                app.mainWindow()->windowTitle(), QStringLiteral("Mагазин  - ver. 1.32.30 - дистрибуция Сервиз Север"));
            Database &db = app.database();
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Services WHERE Name = 'Сервиз Север'")).toInt(), 1);
            // Leaves out the shop's own service at id 0. The added one is expected at id 1 with
            // mailing switched on, and the failing second step() proves it is the only one.
            Statement st = db.prepare(
                QStringLiteral("SELECT id, `e-mail`, Address, Contact, SendMail FROM Services WHERE id > 0"));
            QVERIFY(st.step());
            QCOMPARE(st.integer(0), 1);
            QCOMPARE(st.text(1), QStringLiteral("sever@example.bg"));
            QCOMPARE(st.text(2), QStringLiteral("гр. Варна"));
            QCOMPARE(st.text(3), QStringLiteral("Иван Иванов"));
            QCOMPARE(st.integer(4), 1);
            QVERIFY(!st.step());
        }
        QVERIFY(prompt.calls().isEmpty());
    }

    // A second start finds the first, asks it to come forward and touches
    // nothing: no window, no message, no settings.
    void secondInstanceStepsAside()
    {
        Home home;
        ScriptedPrompt prompt;
        Application first(home.env, prompt);
        QCOMPARE(first.start(), Application::Outcome::Running);
        // Minimised so that coming forward becomes visible as a change of state.
        first.mainWindow()->showMinimized();

        Home other; // a different user's settings and data, same lock folder
        other.env.instanceFolder = home.env.instanceFolder;
        Application second(other.env, prompt);
        QCOMPARE(second.start(), Application::Outcome::AnotherInstance);
        QVERIFY(!second.mainWindow());
        // Settings and data of the second start lie in a separate home, so anything it wrote would
        // show up here.
        QVERIFY(!QFile::exists(other.settingsFile()));
        QVERIFY(prompt.calls().isEmpty());
        // Both applications live in this one process, so the first can react to the request only
        // when events are processed, which this waiting check does.
        QTRY_VERIFY(!first.mainWindow()->isMinimized());
    }

    void splashStaysForTheFirstSecond()
    {
        Home home;
        home.env.showSplash = true;
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);
        QVERIFY(app.splash() && app.splash()->isVisible());
        QVERIFY(app.splash()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The default delay, checked before the case shortens it.
        QCOMPARE(app.mainWindow()->intervals().start, 1000);
        int settingsShown = 0;
        // This home has no shop data, so the settings window will open modally after the delay.
        // Someone has to answer it, or it would stay open.
        const auto answer = fillSettingsWhenShown(app, settingsShown);
        Desktop::setOpener([](const QString &) {});
        // With a delay of 200 ms the splash must still be there after the 100 ms wait below, and
        // gone within the 2000 ms allowed after that.
        app.mainWindow()->setIntervals({ 200, 1000 });
        QTest::qWait(100);
        QVERIFY(app.splash());
        QTRY_VERIFY_WITH_TIMEOUT(!app.splash(), 2000);
        Desktop::setOpener(nullptr);
    }

    // A new shop has no data yet: the start-up opens the settings window,
    // which stays until they are stored; the main window then bears the
    // shop's name, and the next start goes straight to work.
    void missingShopDataOpenSettings()
    {
        Home home;
        // The guide greets this first run.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/help.html"),
            home.env.folders.program + QStringLiteral("help.html")));
        writeText(home.env.folders.program + QStringLiteral("printhtml"), "#!/bin/sh\n");
        QFile::setPermissions(home.env.folders.program + QStringLiteral("printhtml"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ScriptedPrompt prompt;
        {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
            QVERIFY(app.settingsWindow());
            // Start-up builds the settings window but does not show it; it opens only after the
            // main window's start delay.
            QVERIFY(!app.settingsWindow()->isVisible());
            int shown = 0;
            const auto answer = fillSettingsWhenShown(app, shown);
            // Shortens the delay to 50 ms. The timer is set up first, so the window finds its
            // answer ready when it opens.
            app.mainWindow()->setIntervals({ 50, 1000 });
            QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 3000);
            // The window may close a little after the count reached 1, since the count is raised
            // before the fields are filled in.
            QTRY_VERIFY(!app.settingsWindow()->isVisible());
            QCOMPARE(app.mainWindow()->windowTitle(), QStringLiteral("Mагазин Техномаг - ver. 1.32.30"));
            QCOMPARE(CurrentSettings::current().eFirm, QStringLiteral("Техномаг ООД"));
            // Not registered for VAT: no VAT number.
            QCOMPARE(CurrentSettings::current().eVat, QString());
            QVERIFY(prompt.calls().isEmpty());
            auto *guide = app.mainWindow()->findChild<frmHelp *>(QStringLiteral("frmHelp"));
            QVERIFY(guide && guide->isVisible());
        }
        Application again(home.env, prompt);
        QCOMPARE(again.start(), Application::Outcome::Running);
        int shown = 0;
        const auto answer = fillSettingsWhenShown(again, shown);
        again.mainWindow()->setIntervals({ 50, 1000 });
        // Six times the 50 ms delay, long enough for a settings window to have opened if one were
        // going to.
        QTest::qWait(300);
        QCOMPARE(shown, 0);
        QCOMPARE(again.mainWindow()->windowTitle(), QStringLiteral("Mагазин Техномаг - ver. 1.32.30"));
        // The guide belongs to the first run only.
        QVERIFY(!again.mainWindow()->findChild<frmHelp *>(QStringLiteral("frmHelp")));
    }

    // Calls place() with made-up screen areas, so the result does not depend on the real screen.
    void placementByScreenWidth()
    {
        srvMain wide;
        wide.place(QRect(0, 0, 1280, 1024));
        QVERIFY(!wide.isMaximized() && !(wide.windowState() & Qt::WindowMaximized));
        QCOMPARE(wide.size(), QSize(1137, 723));
        // Centred with whole-number division: (1280 - 1137) / 2 is 71 and (1024 - 723) / 2 is 150,
        // the halves being dropped.
        QCOMPARE(wide.pos(), QPoint((1280 - 1137) / 2, (1024 - 723) / 2));

        srvMain narrow;
        narrow.place(QRect(0, 0, 1024, 768));
        QVERIFY(narrow.windowState() & Qt::WindowMaximized);
        QCOMPARE(narrow.minimumSize(), QSize(980, 675));

        // The usual laptop screen is used whole as well.
        srvMain laptop;
        // Wider than the 1280 screen above and yet maximised, so width alone being large does not
        // lead to the fixed size.
        laptop.place(QRect(0, 0, 1366, 768));
        QVERIFY(laptop.windowState() & Qt::WindowMaximized);
    }
};

// Supplies main() with a QApplication, which the windows need. The generated moc code is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
