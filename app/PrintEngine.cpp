#include "app/PrintEngine.h"

#include "common/OwnerProcess.h"
#include "documents/PrintDispatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

PrintEngine *current = nullptr;

// The one-shot run's own default (printhtml's timelimit=).
constexpr int DefaultTimeLimit = 60;
// What a job may take beyond its own limit: the answer still has to travel.
constexpr int AnswerMarginMs = 5000;
// How long a connection to a ready engine may take before the job goes the
// one-shot way; a local socket that is listening answers at once.
constexpr int ConnectMs = 500;

int timeLimitOf(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("timelimit="), Qt::CaseInsensitive)) {
            bool ok = false;
            const int seconds = argument.mid(10).toInt(&ok);
            if (ok && seconds > 0)
                return seconds;
        }
    }
    return DefaultTimeLimit;
}

bool asksForDialog(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("dialog=1"), Qt::CaseInsensitive);
}

// True when a connection to the socket is refused: no engine listens on it.
bool nobodyListens(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct sockaddr_un address { };
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A listening socket accepts into its backlog at once, so this never waits.
    const int rc = ::connect(fd, reinterpret_cast<const struct sockaddr *>(&address), sizeof(address));
    const int error = errno;
    ::close(fd);
    return rc != 0 && error == ECONNREFUSED;
}

} // namespace

QStringList PrintEngine::removeStaleSockets(const QString &runtimeFolder)
{
    static const QRegularExpression SocketName(QStringLiteral("^printhtml-(\\d+)\\.sock$"));
    QStringList removed;
    if (runtimeFolder.isEmpty())
        return removed;
    const QFileInfoList entries = QDir(runtimeFolder).entryInfoList(QDir::System | QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        const QRegularExpressionMatch match = SocketName.match(info.fileName());
        if (!match.hasMatch())
            continue;
        const QString path = info.absoluteFilePath();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        // The number is the program's, whose engine made the socket after it started.
        if (OwnerProcess::runs(match.captured(1).toLongLong(), info.lastModified()) || !nobodyListens(path))
            continue;
        if (QFile::remove(path))
            removed << path;
    }
    return removed;
}

PrintEngine::PrintEngine(const QString &program, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_program(program)
    // One engine per program run: the process id keeps two sessions of the
    // same user (a second desktop login) apart.
    , m_socketPath(QDir::cleanPath(runtimeFolder) + QStringLiteral("/printhtml-")
          + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".sock"))
{
}

PrintEngine::~PrintEngine()
{
    if (current == this)
        install(nullptr);
    stop();
}

void PrintEngine::install(PrintEngine *engine)
{
    current = engine;
    if (engine)
        PrintDispatch::setKeptEngine(
            [](const QStringList &arguments) { return current && current->submit(arguments); });
    else
        PrintDispatch::setKeptEngine({});
}

qint64 PrintEngine::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void PrintEngine::start()
{
    if (m_state != State::Stopped || !QFileInfo(m_program).isExecutable())
        return;
    m_state = State::Starting;
    auto *process = new QProcess(this);
    m_process = process;
    // Its complaints are of no use to the operator; the tests read the outcome.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setWorkingDirectory(QFileInfo(m_socketPath).absolutePath());
    connect(process, &QProcess::readyReadStandardOutput, this, &PrintEngine::readProcessOutput);
    connect(process, &QProcess::finished, this, &PrintEngine::processEnded);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && process == m_process)
            processEnded();
    });
    process->start(m_program,
        { QStringLiteral("serve=") + m_socketPath,
            QStringLiteral("parent=") + QString::number(QCoreApplication::applicationPid()) });
}

void PrintEngine::stop()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    m_state = State::Stopped;
    process->disconnect(this);
    process->terminate();
    if (!process->waitForFinished(2000)) {
        process->kill();
        process->waitForFinished(2000);
    }
    delete process;
}

void PrintEngine::readProcessOutput()
{
    if (!m_process)
        return;
    while (m_process->canReadLine()) {
        if (m_process->readLine().trimmed() == "ready" && m_state == State::Starting) {
            m_state = State::Ready;
            emit ready();
        }
    }
}

void PrintEngine::processEnded()
{
    if (m_process) {
        m_process->deleteLater();
        m_process = nullptr;
    }
    m_state = State::Stopped;
}

bool PrintEngine::peerIsEngine(QLocalSocket &socket) const
{
    struct ucred peer { };
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid() && m_process && qint64(peer.pid) == m_process->processId();
}

bool PrintEngine::submit(const QStringList &arguments)
{
    if (m_state == State::Stopped)
        start();
    if (m_state != State::Ready)
        return false;

    auto *socket = new QLocalSocket(this);
    socket->connectToServer(m_socketPath);
    if (!socket->waitForConnected(ConnectMs) || !peerIsEngine(*socket)) {
        // Something else answers there, or nothing does: this engine is of no
        // use any more. The next print starts a new one.
        delete socket;
        stop();
        return false;
    }
    QJsonArray list;
    for (const QString &argument : arguments)
        list.append(argument);
    socket->write(QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n');
    socket->flush();
    watch(socket, timeLimitOf(arguments), asksForDialog(arguments));
    return true;
}

void PrintEngine::watch(QLocalSocket *socket, int timeLimitSeconds, bool dialog)
{
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    const int limitMs = timeLimitSeconds * 1000 + AnswerMarginMs;
    // The operator may take their time in the print dialog: as in the one-shot
    // run, the limit starts once they have chosen.
    if (!dialog)
        timer->start(limitMs);
    auto answered = std::make_shared<bool>(false);
    const QPointer<QProcess> engine = m_process;

    connect(timer, &QTimer::timeout, this, [this, socket, answered, engine] {
        *answered = true;
        socket->abort();
        socket->deleteLater();
        // Stuck on something: it is ended, and the next print starts anew.
        if (engine && engine == m_process)
            stop();
        emit jobFinished(-1);
    });
    auto consume = [this, socket, timer, answered, limitMs] {
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine().trimmed();
            if (line == "chosen") {
                timer->start(limitMs);
            } else if (line.startsWith("exit ") && !*answered) {
                *answered = true;
                timer->stop();
                emit jobFinished(line.mid(5).toInt());
            }
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, consume);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, answered, consume] {
        consume();
        socket->deleteLater();
        // The engine went away in the middle of the job.
        if (!*answered) {
            *answered = true;
            emit jobFinished(-1);
        }
    });
}
