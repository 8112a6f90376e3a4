// The real program, started as the operator starts it, in a home of its own.
#include "Fixtures.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject {
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_home;

    void prepare(QProcess &process)
    {
        // HOME alone is not enough: XDG variables inherited from the session would win over it and
        // lead to the operator's real settings and documents.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // Two literals joined by the compiler, so the directory macro has to end in a slash.
        process.setProgram(QStringLiteral(QUILLMAR_PROGRAM_DIR "quillmar"));
    }

    QString settingsFile() const { return m_home.filePath(QStringLiteral(".config/Velmora/Quillmar.ini")); }

private slots:
    void initTestCase()
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        // A runtime directory must be open to its owner only, mode 0700, or Qt complains about it.
        QFile::setPermissions(
            m_home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void firstStartThenSecondInstance()
    {
        QProcess first;
        prepare(first);
        first.start();
        QVERIFY(first.waitForStarted());
        // The defaults are written once the database is open and the main
        // window is about to show.
        QTRY_VERIFY_WITH_TIMEOUT(
            QSettings(settingsFile(), QSettings::IniFormat).contains(QStringLiteral("Self Advertising")), 60000);
        const QString data
            = QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Database path")).toString();
        QCOMPARE(data, m_home.filePath(QStringLiteral("Documents/Velmora Quillmar Database/")));
        QVERIFY(QFile::exists(data + QStringLiteral("shop.mdb")));
        // Both hashes are taken before the second start, so a single byte it changes in either
        // file shows up below.
        const QByteArray database = Fixtures::fileHash(data + QStringLiteral("shop.mdb"));
        const QByteArray settings = Fixtures::fileHash(settingsFile());

        QProcess second;
        prepare(second);
        second.start();
        // The second instance has to end by itself with code 0, while the first goes on running.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(Fixtures::fileHash(data + QStringLiteral("shop.mdb")), database);
        QCOMPARE(Fixtures::fileHash(settingsFile()), settings);

        first.terminate();
        // Only the end is awaited; the exit code after terminate() is not compared.
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
