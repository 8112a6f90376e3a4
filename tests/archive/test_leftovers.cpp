// What a killed archive leaves behind (a snapshot folder with a whole copy of
// the database, a partial archive) and a stale print engine socket: removed
// at the next start and at exit once their maker has ended, never while it
// runs, and never a file of the operator's.
#include "Fixtures.h"
#include "WindowFixture.h"
#include "app/Application.h"
#include "app/PrintEngine.h"
#include "app/srvMain.h"
#include "archive/ArchiveWriter.h"
#include "archive/Leftovers.h"
#include "archive/Snapshot.h"
#include "common/OwnerProcess.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char ChildVariable[] = "QUILLMAR_LEFTOVERS_CHILD";

// The child run: takes a snapshot and starts the archive on exit, then stops
// half-way through writing it until it is killed.
int archiveUntilKilled(const QString &arguments)
{
    const QStringList parts = arguments.split(QLatin1Char('\t'));
    if (parts.size() != 3)
        return 2;
    Database db;
    db.open(parts.at(0), DatabaseKey::builtIn());
    Snapshot snapshot;
    if (snapshot.take(db, DatabaseKey::builtIn(), parts.at(1)) != Snapshot::Outcome::Taken)
        return 3;
    ArchiveWriter::write(
        parts.at(2) + QStringLiteral("AutoArchive.srv"), { snapshot.file() }, [](const QString &, int percent) {
            if (percent <= 0)
                return;
            ::write(STDOUT_FILENO, "writing\n", 8);
            for (;;)
                ::pause();
        });
    return 4; // never reached when the archive stops as it should
}

void setModified(const QString &path, const QDateTime &when)
{
    const struct timespec times[2] = { { when.toSecsSinceEpoch(), 0 }, { when.toSecsSinceEpoch(), 0 } };
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
}

// A socket file on which nothing listens any more, as a killed engine leaves it.
bool makeStaleSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct sockaddr_un address { };
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

enum class Kind { Folder, Partial, Complete, Empty, Text, Link };
enum class Owner { None, Ended, Running, This };
enum class Age { BeforeThisRun, Now };

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(Age)

class TestLeftovers : public QObject {
    Q_OBJECT

    WindowFixture m_fx;
    QProcess m_running; // stands for a second session of the program
    qint64 m_ended = 0; // the id of a process that has ended
    QByteArray m_archive; // a whole archive, as the program writes it

    QString pidFor(Owner owner) const
    {
        switch (owner) {
        case Owner::Ended:
            return QString::number(m_ended);
        case Owner::Running:
            return QString::number(m_running.processId());
        case Owner::This:
            return QString::number(OwnerProcess::self());
        case Owner::None:
            break;
        }
        return {};
    }

    void plant(const QString &path, Kind kind)
    {
        switch (kind) {
        case Kind::Folder:
            QVERIFY(QDir().mkpath(path));
            QVERIFY(Fixtures::writeFile(path + "/shop.mdb", Fixtures::readFile(m_fx.databasePath())));
            break;
        case Kind::Partial:
            QVERIFY(Fixtures::writeFile(path, m_archive.left(m_archive.size() / 2)));
            break;
        case Kind::Complete:
            QVERIFY(Fixtures::writeFile(path, m_archive));
            break;
        case Kind::Empty:
            QVERIFY(Fixtures::writeFile(path, QByteArray()));
            break;
        case Kind::Text:
            QVERIFY(Fixtures::writeFile(path, "the operator's own notes\n"));
            break;
        case Kind::Link: {
            const QString target = m_fx.fresh("elsewhere");
            QVERIFY(Fixtures::writeFile(target + "shop.mdb", "kept"));
            QVERIFY(QFile::link(target, path));
            break;
        }
        }
    }

    Application::Environment environment()
    {
        Application::Environment env;
        env.folders.documents = m_fx.root() + "Documents/";
        env.folders.config = m_fx.root() + "config/";
        env.folders.program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
        env.instanceFolder = m_fx.root() + "run";
        env.mountInfoFile = m_fx.root() + "mountinfo";
        env.workFolder = m_fx.work();
        env.showSplash = false;
        QDir().mkpath(env.folders.documents);
        QDir().mkpath(env.instanceFolder);
        QFile::setPermissions(env.instanceFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Fixtures::writeFile(env.mountInfoFile, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
        return env;
    }

private slots:
    void initTestCase()
    {
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        m_ended = ended.processId();
        QVERIFY(ended.waitForFinished());
        m_running.start(QStringLiteral("sleep"), { QStringLiteral("300") });
        QVERIFY(m_running.waitForStarted());
    }

    void cleanupTestCase()
    {
        m_running.kill();
        m_running.waitForFinished();
    }

    void init()
    {
        QVERIFY(m_fx.init());
        const QString archives = m_fx.fresh("archives");
        const ArchiveWriter::Result written
            = ArchiveWriter::write(archives + "whole.srv", { FileIdentity::of(m_fx.databasePath()) });
        QVERIFY2(written.written, qPrintable(written.error));
        m_archive = Fixtures::readFile(archives + "whole.srv");
        QFile::remove(archives + "whole.srv");
    }

    void cleanup() { m_fx.cleanup(); }

    // One entry in the working folder or the archive folder; %1 in its name
    // is its owner's process id.
    void onlyAbandonedLeftoversGo_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<Age>("age");
        QTest::addColumn<bool>("removed");

        const QString work = QStringLiteral("work");
        const QString archives = QStringLiteral("archives");
        QTest::newRow("snapshot of a run that ended")
            << work << "snapshot-%1-Ab12Cd" << Kind::Folder << Owner::Ended << Age::Now << true;
        QTest::newRow("snapshot of a run still at work")
            << work << "snapshot-%1-Ab12Cd" << Kind::Folder << Owner::Running << Age::Now << false;
        QTest::newRow("snapshot of this run")
            << work << "snapshot-%1-Cd34Ef" << Kind::Folder << Owner::This << Age::Now << false;
        // Made before the process of that id started: an earlier holder of the id.
        QTest::newRow("snapshot of an id given again")
            << work << "snapshot-%1-Ef56Gh" << Kind::Folder << Owner::Running << Age::BeforeThisRun << true;
        QTest::newRow("snapshot of an earlier version, before this run")
            << work << "snapshot-Gh78Ij" << Kind::Folder << Owner::None << Age::BeforeThisRun << true;
        QTest::newRow("snapshot of an earlier version, during this run")
            << work << "snapshot-Ij90Kl" << Kind::Folder << Owner::None << Age::Now << false;
        QTest::newRow("the operator's folder")
            << work << "snapshot-notes" << Kind::Folder << Owner::None << Age::BeforeThisRun << false;
        QTest::newRow("a link in place of a snapshot")
            << work << "snapshot-%1-Kl12Mn" << Kind::Link << Owner::Ended << Age::Now << false;
        QTest::newRow("snapshot in the archive folder")
            << archives << "snapshot-%1-Mn34Op" << Kind::Folder << Owner::Ended << Age::Now << true;

        QTest::newRow("partial archive of a run that ended")
            << archives << "AutoArchive.srv.part-%1.Op56Qr" << Kind::Partial << Owner::Ended << Age::Now << true;
        QTest::newRow("whole archive of a run that ended before its rename")
            << archives << "2026.01.05 10-00.srv.part-%1" << Kind::Complete << Owner::Ended << Age::Now << true;
        QTest::newRow("partial archive of a run still at work")
            << archives << "AutoArchive.srv.part-%1.Qr78St" << Kind::Partial << Owner::Running << Age::Now << false;
        QTest::newRow("partial archive of this run")
            << archives << "AutoArchive.srv.part-%1.St90Uv" << Kind::Partial << Owner::This << Age::Now << false;
        QTest::newRow("partial archive in the working folder")
            << work << "AutoArchive.srv.part-%1.Uv12Wx" << Kind::Partial << Owner::Ended << Age::Now << true;
        QTest::newRow("partial archive of an earlier version, before this run")
            << archives << "AutoArchive.srv.Wx34Yz" << Kind::Partial << Owner::None << Age::BeforeThisRun << true;
        QTest::newRow("empty temporary of an earlier version")
            << archives << "преди нулиране 2026.01.05 10-00.srv.Yz56Ab" << Kind::Empty << Owner::None
            << Age::BeforeThisRun << true;
        QTest::newRow("partial archive of an earlier version, during this run")
            << archives << "AutoArchive.srv.Ab78Cd" << Kind::Partial << Owner::None << Age::Now << false;
        QTest::newRow("the operator's copy of an archive")
            << archives << "AutoArchive.srv.backup" << Kind::Complete << Owner::None << Age::BeforeThisRun << false;
        QTest::newRow("the operator's text")
            << archives << "notes.srv.backup" << Kind::Text << Owner::None << Age::BeforeThisRun << false;
        QTest::newRow("an archive") << archives << "AutoArchive.srv" << Kind::Complete << Owner::None
                                    << Age::BeforeThisRun << false;
        QTest::newRow("the operator's partial file")
            << archives << "мой.srv.part-12x" << Kind::Partial << Owner::None << Age::BeforeThisRun << false;
    }

    void onlyAbandonedLeftoversGo()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(Owner, owner);
        QFETCH(Age, age);
        QFETCH(bool, removed);

        const QString work = m_fx.work();
        const QString archives = m_fx.root() + "archives/";
        const QString path = (folder == QStringLiteral("work") ? work : archives)
            + QString(name).replace(QStringLiteral("%1"), pidFor(owner));
        plant(path, kind);
        const QDateTime started = OwnerProcess::startOf(OwnerProcess::self());
        QVERIFY(started.isValid());
        setModified(path, age == Age::Now ? QDateTime::currentDateTime() : started.addSecs(-3600));

        const QStringList gone = Leftovers::remove({ work, archives });
        QCOMPARE(gone, removed ? QStringList { QFileInfo(path).absoluteFilePath() } : QStringList());
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        if (kind == Kind::Link)
            QCOMPARE(Fixtures::readFile(m_fx.root() + "elsewhere/shop.mdb"), QByteArray("kept"));
    }

    // A real archive on exit, killed while it writes: its snapshot and its
    // partial archive stay while it runs and go once it is dead; the archive
    // of the run before stays whole.
    void killedArchive()
    {
        const QString archives = m_fx.root() + "archives/";
        QVERIFY(Fixtures::writeFile(archives + "AutoArchive.srv", m_archive));
        m_fx.db().close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), m_fx.databasePath() + '\t' + m_fx.work() + '\t' + archives);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&] { return child.readAllStandardOutput().contains("writing") || child.state() != QProcess::Running; },
            30000));
        QCOMPARE(child.state(), QProcess::Running);
        const QString pid = QString::number(child.processId());

        const QStringList snapshots = QDir(m_fx.work()).entryList({ "snapshot-" + pid + "-*" }, QDir::Dirs);
        const QStringList partials = QDir(archives).entryList({ "AutoArchive.srv.part-" + pid + ".*" }, QDir::Files);
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(partials.size(), 1);
        QVERIFY(Leftovers::remove({ m_fx.work(), archives }).isEmpty());

        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(Leftovers::remove({ m_fx.work(), archives }),
            QStringList({ m_fx.work() + snapshots.first(), archives + partials.first() }));
        QVERIFY(QDir(m_fx.work()).isEmpty());
        QCOMPARE(QDir(archives).entryList(QDir::Files | QDir::Hidden), QStringList { "AutoArchive.srv" });
        QCOMPARE(Fixtures::readFile(archives + "AutoArchive.srv"), m_archive);
    }

    // The print engine's socket is named after the program's process.
    void staleSockets()
    {
        const QString run = m_fx.fresh("run");
        const QString ended = run + "printhtml-" + pidFor(Owner::Ended) + ".sock";
        const QString running = run + "printhtml-" + pidFor(Owner::Running) + ".sock";
        const QString own = run + "printhtml-" + pidFor(Owner::This) + ".sock";
        const QString notSocket = run + "printhtml-1.sock";
        QVERIFY(makeStaleSocket(ended));
        QVERIFY(makeStaleSocket(running));
        QVERIFY(makeStaleSocket(own));
        QVERIFY(Fixtures::writeFile(notSocket, "not a socket"));
        // A program that ended while its engine still answers: the engine is alive.
        QLocalServer engine;
        const QString answering = run + "printhtml-" + QString::number(OwnerProcess::self() + 1000000) + ".sock";
        QVERIFY(engine.listen(answering));

        QCOMPARE(PrintEngine::removeStaleSockets(run), QStringList { ended });
        for (const QString &kept : { running, own, notSocket, answering })
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    }

    // The program removes them at its start, and at its exit what appeared
    // meanwhile; what belongs to a run still at work stays through both.
    void atStartAndAtExit()
    {
        Application::Environment env = environment();
        const QString archives = env.folders.documents + "Service Archives/";
        QVERIFY(QDir().mkpath(archives));
        const QString deadSnapshot = m_fx.work() + "snapshot-" + pidFor(Owner::Ended) + "-Ab12Cd";
        const QString liveSnapshot = m_fx.work() + "snapshot-" + pidFor(Owner::Running) + "-Cd34Ef";
        const QString deadPartial = archives + "AutoArchive.srv.part-" + pidFor(Owner::Ended) + ".Ef56Gh";
        const QString livePartial = archives + "2026.01.05 10-00.srv.part-" + pidFor(Owner::Running) + ".Gh78Ij";
        const QString deadSocket = env.instanceFolder + "/printhtml-" + pidFor(Owner::Ended) + ".sock";
        plant(deadSnapshot, Kind::Folder);
        plant(liveSnapshot, Kind::Folder);
        plant(deadPartial, Kind::Partial);
        plant(livePartial, Kind::Partial);
        QVERIFY(makeStaleSocket(deadSocket));

        Application app(env, *m_fx.prompt());
        QCOMPARE(app.start(), Application::Outcome::Running);
        for (const QString &path : { deadSnapshot, deadPartial, deadSocket })
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : { liveSnapshot, livePartial })
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));

        // Another session of the program, killed while this one runs.
        plant(deadSnapshot, Kind::Folder);
        plant(deadPartial, Kind::Partial);
        app.mainWindow()->setAskBeforeClosing(false);
        app.mainWindow()->close();
        for (const QString &path : { deadSnapshot, deadPartial })
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : { liveSnapshot, livePartial })
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // The archive on exit went whole into place, nothing of it beside.
        QVERIFY(QFileInfo::exists(archives + "AutoArchive.srv"));
        QCOMPARE(QDir(archives).entryList({ "AutoArchive.srv.*" }, QDir::Files), QStringList());
        QCOMPARE(QDir(m_fx.work()).entryList({ "snapshot-" + pidFor(Owner::This) + "-*" }, QDir::Dirs), QStringList());
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        QCoreApplication app(argc, argv);
        return archiveUntilKilled(qEnvironmentVariable(ChildVariable));
    }
    QApplication app(argc, argv);
    TestLeftovers test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_leftovers.moc"
