// The kept print engine: one printhtml that the program starts once and hands
// every document to over its private socket, with the one-shot start as the
// way out whenever the engine is not there or not ours.
#include "app/PrintEngine.h"
#include "documents/PrintDispatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folder has to end with a slash, because the program name is appended to it directly.
const QString Program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
const QString Printhtml = Program + PrintDispatch::programName;

// Gives an empty text when pdftotext cannot run or read the file, so a caller can simply ask again
// while the PDF is still being written.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Replaces an existing file. The text goes into the page unescaped, and the file is closed on
// return, so a job may be sent straight away.
bool writeDocument(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write((QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h1>") + text
               + QStringLiteral("</h1></body></html>"))
                          .toUtf8())
        > 0;
}

// Waits with qWait() and not a plain sleep, so that events are still handled and a PrintEngine in
// this process can react meanwhile. True means only that the file exists, not that it is complete.
bool waitForFile(const QString &path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QTest::qWait(100);
    return QFile::exists(path);
}

} // namespace

// The cases create their own PrintEngine on the shared folders and drive it through startAndWait()
// and print(). The real printhtml runs behind it, so the waits are generous, and results are
// judged by exit code and by the text read back from the PDF.
class TestPrintEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_runtime;
    // Ends with a slash, so file names are appended with a plain +.
    QString m_work;

    // The state is looked at first because wait() counts only signals that arrive while it waits:
    // an engine that got ready inside start() would otherwise cost two minutes and then fail.
    bool startAndWait(PrintEngine &engine)
    {
        QSignalSpy ready(&engine, &PrintEngine::ready);
        engine.start();
        return engine.state() == PrintEngine::State::Ready || ready.wait(120000);
    }

    // Sends a job and waits for its answer: the engine's exit code.
    int print(PrintEngine &engine, const QStringList &arguments)
    {
        // Set up before submit(), so the spy is already listening when the answer comes.
        QSignalSpy finished(&engine, &PrintEngine::jobFinished);
        // -100 stands for a job that was not accepted and -200 for one left unanswered. Both lie
        // outside the 0 to 255 of a process's exit code, so a failed comparison tells them apart
        // from a real answer.
        if (!engine.submit(arguments))
            return -100;
        if (!finished.wait(120000))
            return -200;
        return finished.takeFirst().at(0).toInt();
    }

    QStringList job(const QString &document, const QString &pdf) const
    {
        return { QStringLiteral("file=") + document, QStringLiteral("printername=") + pdf, QStringLiteral("footer=") };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(QFileInfo(Printhtml).isExecutable(), "printhtml was not built");
        m_runtime = m_root.filePath(QStringLiteral("run"));
        m_work = m_root.filePath(QStringLiteral("work/"));
        QVERIFY(QDir().mkpath(m_runtime));
        QVERIFY(QDir().mkpath(m_work));
        // Open to the owner alone. otherUserRefused() loosens this for a while and then restores
        // it.
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs after a failed case too. The engine installed in engineKilledBetweenJobs() is a local
    // variable, so its pointer must not stay installed for the next case.
    void cleanup() { PrintEngine::install(nullptr); }

    // One engine, two papers: each comes out whole, from the same process.
    void twoDocumentsInARow()
    {
        PrintEngine engine(Printhtml, m_runtime);
        QVERIFY(startAndWait(engine));
        // Compared again at the end: without it, an engine that died and was restarted between the
        // two papers would go unnoticed.
        const qint64 pid = engine.processId();
        for (const QString &text : { QStringLiteral("Първа карта"), QStringLiteral("Втора карта") }) {
            const QString document = m_work + text + QStringLiteral(".html");
            const QString pdf = m_work + text + QStringLiteral(".pdf");
            QVERIFY(writeDocument(document, text));
            QCOMPARE(print(engine, job(document, pdf)), 0);
            QCOMPARE(pdfText(pdf), text);
        }
        QCOMPARE(engine.processId(), pid);
    }

    void outcomes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");

        // Only the path is built here; outcomes() writes the file before it sends the job.
        const QString document = m_work + QStringLiteral("outcome.html");
        QTest::newRow("missing file") << QStringList { QStringLiteral("file=") + m_work + QStringLiteral("няма.html"),
            QStringLiteral("printername=") + m_work + QStringLiteral("a.pdf") }
                                      << 2;
        // The document is there but the folder for the PDF is not, which has to give a code
        // different from that of a missing document.
        QTest::newRow("unwritable output") << QStringList { QStringLiteral("file=") + document,
            QStringLiteral("printername=") + m_root.filePath(QStringLiteral("няма/папка/a.pdf")) }
                                           << 5;
        QTest::newRow("unknown parameter")
            << QStringList { QStringLiteral("file=") + document, QStringLiteral("colour=red") } << 1;
    }

    // The engine answers each job as the one-shot run would end, and goes on.
    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QVERIFY(writeDocument(m_work + QStringLiteral("outcome.html"), QStringLiteral("Изход")));
        PrintEngine engine(Printhtml, m_runtime);
        QVERIFY(startAndWait(engine));
        QCOMPARE(print(engine, arguments), exitCode);
        const QString pdf = m_work + QStringLiteral("after.pdf");
        // A good job straight after the row's bad one: the failure must neither end the engine nor
        // spill over into the next answer.
        QCOMPARE(print(engine, job(m_work + QStringLiteral("outcome.html"), pdf)), 0);
        QCOMPARE(pdfText(pdf), QStringLiteral("Изход"));
    }

    // An engine killed between two papers: the next one still comes out, the
    // one-shot way, and the engine is started again for the one after.
    void engineKilledBetweenJobs()
    {
        PrintEngine engine(Printhtml, m_runtime);
        // The PrintDispatch below is not handed this engine, so it has to be installed beforehand.
        PrintEngine::install(&engine);
        QVERIFY(startAndWait(engine));
        const QString document = m_work + QStringLiteral("killed.html");
        QVERIFY(writeDocument(document, QStringLiteral("След спиране")));
        QCOMPARE(print(engine, job(document, m_work + QStringLiteral("k1.pdf"))), 0);

        const qint64 pid = engine.processId();
        // SIGKILL cannot be caught, so the process gets no chance to say goodbye or tidy up after
        // itself.
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        // Waits until PrintEngine has noticed the loss; otherwise the next paper might be sent
        // while the state still says Ready.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), PrintEngine::State::Stopped, 10000);

        const QString pdf = m_work + QStringLiteral("k2.pdf");
        // The PrintDispatch is a temporary and gone after this statement, so the starter has to
        // work without it.
        const PrintDispatch::Starter starter = PrintDispatch(Program, m_work).detachedStarter();
        QVERIFY(starter(Printhtml, job(document, pdf)));
        QVERIFY(waitForFile(pdf, 120000));
        // The starter reports only that the printing was started. The file may appear before its
        // content is complete, so the text is polled.
        QTRY_COMPARE_WITH_TIMEOUT(pdfText(pdf), QStringLiteral("След спиране"), 10000);

        // The test does not call start() a second time: the engine has to come back without it,
        // and the next line makes sure it is a new process.
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), PrintEngine::State::Ready, 120000);
        QVERIFY(engine.processId() != pid);
        QCOMPARE(print(engine, job(document, m_work + QStringLiteral("k3.pdf"))), 0);
    }

    // Something else listening where the engine should be gets no job.
    void foreignListenerGetsNothing()
    {
        PrintEngine engine(Printhtml, m_runtime);
        QVERIFY(startAndWait(engine));
        // Removes the socket file so that the path is free to listen on. The impostor runs under
        // the same account as the engine, so comparing users would not tell them apart.
        QLocalServer::removeServer(engine.socketPath());
        QLocalServer impostor;
        QVERIFY(impostor.listen(engine.socketPath()));
        QVERIFY(!engine.submit(job(m_work + QStringLiteral("x.html"), m_work + QStringLiteral("x.pdf"))));
        // The connection did arrive, so submit() got as far as the listener and turned back before
        // writing. Without this check, a submit() that never connected would pass as well.
        QVERIFY(impostor.waitForNewConnection(1000));
        QLocalSocket *peer = impostor.nextPendingConnection();
        QVERIFY(peer);
        // Success here is the timeout: half a second without a single byte.
        QVERIFY(!peer->waitForReadyRead(500));
        QCOMPARE(peer->bytesAvailable(), 0);
        // Not to be trusted any more: the engine was stopped.
        QCOMPARE(engine.state(), PrintEngine::State::Stopped);
    }

    // Another account on the machine cannot hand the engine a document.
    void otherUserRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another account");
        PrintEngine engine(Printhtml, m_runtime);
        QVERIFY(startAndWait(engine));
        QVERIFY(writeDocument(m_work + QStringLiteral("other.html"), QStringLiteral("Чужд")));
        // Let the other account through the folders, so that only the engine's
        // own check stands in its way.
        for (const QString &folder : { m_root.path(), m_runtime, m_work })
            QFile::setPermissions(folder, QFile::Permissions(0x7777));
        // Connecting to a Unix socket needs write permission on its file, so the file is opened up
        // along with the folders.
        QFile::setPermissions(engine.socketPath(), QFile::Permissions(0x7777));
        const QString pdf = m_work + QStringLiteral("other.pdf");
        // Written by hand because the child cannot go through submit(): one line with a JSON array
        // of the same name=value arguments, ended by a line break.
        const QByteArray request = "[\"file=" + (m_work + QStringLiteral("other.html")).toUtf8()
            + "\",\"printername=" + pdf.toUtf8() + "\"]\n";
        const QByteArray path = QFile::encodeName(engine.socketPath());

        // The child leaves through _exit() on all its paths. A normal return would run the
        // destructors of its copies of the engine and the temporary folder, and carry on with the
        // rest of the tests.
        const pid_t child = ::fork();
        if (child == 0) {
            // The group comes first, since after setuid() the process no longer has the right to
            // change it. Code 3 marks a failed switch, so that it cannot pass for a refusal.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
                ::_exit(0); // refused at the door
            if (::write(fd, request.constData(), size_t(request.size())) < 0)
                ::_exit(0);
            char answer[64] = {};
            // Blocks until the engine answers or hangs up. An answer that starts with "exit" means
            // the job was run, and the child reports that as 1; silence or anything else gives 0.
            const ssize_t got = ::read(fd, answer, sizeof(answer) - 1);
            ::_exit(got > 0 && ::strncmp(answer, "exit", 4) == 0 ? 1 : 0);
        }
        int status = 0;
        // This blocks the test's own event loop, but the engine is a separate process and can
        // still deal with the child.
        QVERIFY(::waitpid(child, &status, 0) == child);
        // Restored before the child's result is judged, because a failed check leaves the function
        // at once.
        for (const QString &folder : { m_root.path(), m_runtime, m_work })
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // Gives a job taken on without an answer a second to produce its PDF before the file is
        // looked for.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(pdf));
        // And it goes on serving its own user.
        QCOMPARE(print(engine, job(m_work + QStringLiteral("other.html"), m_work + QStringLiteral("own.pdf"))), 0);
    }
};

QTEST_GUILESS_MAIN(TestPrintEngine)
#include "test_print_engine.moc"
