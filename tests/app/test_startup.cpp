#include "Fixtures.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/OpenDataStore.h"
#include "app/srvMain.h"
#include "settings/DatabaseKey.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ErrorCaption = QStringLiteral("Грешка");
const QString CannotOpen = QStringLiteral("Не може да се отвори базата данни!");

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A home of its own for each case: documents, settings, a program folder
// holding the initial database the build made and a template beside it.
struct Home
{
    QTemporaryDir dir;
    Application::Environment env;

    Home()
    {
        env.folders.documents = dir.filePath(QStringLiteral("Documents/"));
        env.folders.config = dir.filePath(QStringLiteral("config/"));
        env.folders.program = dir.filePath(QStringLiteral("program/"));
        env.instanceFolder = dir.filePath(QStringLiteral("run"));
        env.mountInfoFile = dir.filePath(QStringLiteral("mountinfo"));
        env.showSplash = false;
        QDir().mkpath(env.folders.documents);
        QDir().mkpath(env.folders.program);
        QDir().mkpath(env.instanceFolder);
        QFile::copy(QStringLiteral(QUILLMAR_PROGRAM_DIR "shop.mdb"), env.folders.program + QStringLiteral("shop.mdb"));
        writeText(env.folders.program + QStringLiteral("serv_order.html"), "<html>%servicename</html>");
        writeText(env.mountInfoFile, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
    }

    QString dataFolder() const { return env.folders.defaultDataFolder(); }
    QString settingsFile() const { return env.folders.settingsFile(); }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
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
        QSettings raw(home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Database path")).toString(), home.dataFolder());
        QVERIFY(raw.value(QStringLiteral("Database path")).toString().endsWith(QLatin1Char('/')));
        QCOMPARE(raw.value(QStringLiteral("Auto archive on exit")).toString(), QStringLiteral("1"));

        QVERIFY(app.mainWindow()->isVisible());
        QCOMPARE(app.mainWindow()->windowTitle(), QStringLiteral("Mагазин  - ver. 1.32.30"));
        QVERIFY(app.mainWindow()->action(Commands::Services)->isEnabled());
        QCOMPARE(app.database().scalar(QStringLiteral("SELECT Name FROM Services WHERE id = 0")).toString(),
                 QStringLiteral("Собствен сервиз"));
    }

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
            Database db;
            db.open(mine, DatabaseKey::builtIn());
            db.insert(QStringLiteral("Marka"), {{QStringLiteral("Marka"), QStringLiteral("ГОРЕНИЕ")}});
        }
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);
        QVERIFY(app.firstRun());
        QCOMPARE(app.database().scalar(QStringLiteral("SELECT Marka FROM Marka")).toString(), QStringLiteral("ГОРЕНИЕ"));
        QVERIFY(QFile::exists(home.dataFolder() + QStringLiteral("serv_order.html")));
    }

    void pathWithoutTrailingSeparator()
    {
        Home home;
        const QString folder = home.dir.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(folder);
        Fixtures::makeDatabase(folder, DatabaseKey::builtIn());
        SettingsStore(home.settingsFile()).setString(QStringLiteral("database PATH"), folder);
        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Running);
        QVERIFY(!app.firstRun());
        QCOMPARE(app.dataFolder(), folder + QLatin1Char('/'));
        QVERIFY(!QDir(home.dataFolder()).exists());
    }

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
        if (kind == QLatin1String("garbage")) {
            writeText(file, QByteArray(4096, 'z'));
        } else if (kind == QLatin1String("wrong key")) {
            Fixtures::makeDatabase(folder, "a key of another installation");
        } else if (kind == QLatin1String("bad number")) {
            Database db;
            db.open(file, DatabaseKey::builtIn(), true);
            db.exec(QStringLiteral("CREATE TABLE FactData (id INTEGER PRIMARY KEY, FactNo VARCHAR(10), EndSum DOUBLE)"));
            db.exec(QStringLiteral("INSERT INTO FactData (FactNo, EndSum) VALUES ('No 15', 10)"));
        } else if (kind == QLatin1String("network")) {
            writeText(home.env.mountInfoFile,
                      QStringLiteral("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                     "40 22 0:50 / %1 rw - nfs4 server:/share rw\n")
                          .arg(QDir::cleanPath(home.env.folders.program))
                          .toUtf8());
        }
        if (kind != QLatin1String("network"))
            SettingsStore(home.settingsFile()).setString(QStringLiteral("Database path"), folder);
        const QByteArray before = Fixtures::fileHash(file);

        ScriptedPrompt prompt;
        Application app(home.env, prompt);
        QCOMPARE(app.start(), Application::Outcome::Failed);
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(prompt.last().icon, Prompt::Icon::Error);
        QCOMPARE(prompt.last().caption, caption);
        QCOMPARE(prompt.last().text, message);
        QVERIFY(!app.mainWindow());
        QVERIFY(!app.database().isOpen());
        QCOMPARE(Fixtures::fileHash(file), before);
        if (kind == QLatin1String("network")) {
            QVERIFY(!QFile::exists(home.settingsFile()));
            QVERIFY(!QDir(home.dataFolder()).exists());
        }
    }

    void motherServiceAddedOnce()
    {
        Home home;
        writeText(home.env.folders.motherServiceFile(),
                  QStringLiteral("[General]\nService=Сервиз Север\ne-mail=sever@example.bg\nAddress=гр. Варна\ncontact=Иван Иванов\n").toUtf8());
        ScriptedPrompt prompt;
        for (int start = 0; start < 2; ++start) {
            Application app(home.env, prompt);
            QCOMPARE(app.start(), Application::Outcome::Running);
            QCOMPARE(app.mainWindow()->windowTitle(), QStringLiteral("Mагазин  - ver. 1.32.30 - дистрибуция Сервиз Север"));
            Database &db = app.database();
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Services WHERE Name = 'Сервиз Север'")).toInt(), 1);
            Statement st = db.prepare(QStringLiteral("SELECT id, `e-mail`, Address, Contact, SendMail FROM Services WHERE id > 0"));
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
        first.mainWindow()->showMinimized();

        Home other; // a different user's settings and data, same lock folder
        other.env.instanceFolder = home.env.instanceFolder;
        Application second(other.env, prompt);
        QCOMPARE(second.start(), Application::Outcome::AnotherInstance);
        QVERIFY(!second.mainWindow());
        QVERIFY(!QFile::exists(other.settingsFile()));
        QVERIFY(prompt.calls().isEmpty());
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
        QTest::qWait(600);
        QVERIFY(app.splash());
        QTRY_VERIFY_WITH_TIMEOUT(!app.splash(), 2000);
    }

    void placementByScreenWidth()
    {
        srvMain wide;
        wide.place(QRect(0, 0, 1280, 1024));
        QVERIFY(!wide.isMaximized() && !(wide.windowState() & Qt::WindowMaximized));
        QCOMPARE(wide.size(), QSize(1137, 723));
        QCOMPARE(wide.pos(), QPoint((1280 - 1137) / 2, (1024 - 723) / 2));

        srvMain narrow;
        narrow.place(QRect(0, 0, 1024, 768));
        QVERIFY(narrow.windowState() & Qt::WindowMaximized);
        QCOMPARE(narrow.minimumSize(), QSize(980, 675));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
