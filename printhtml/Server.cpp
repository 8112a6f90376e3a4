/*
 * Takes print requests from a local socket and runs them one at a time on the main thread. A
 * connection passes from accept() to read(), which queues it once a whole line has arrived, and
 * then to next(), which runs the job and writes the answer. A job spins its own event loop, so new
 * connections are still accepted and queued meanwhile; m_busy keeps a second job from starting
 * inside the first.
 */
#include "printhtml/Server.h"

#include "printhtml/ExitCode.h"
#include "printhtml/HtmlDocument.h"
#include "printhtml/PrintRequest.h"
#include "printhtml/PrintRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request line longer than this is no command line of ours.
constexpr qint64 MaxRequestBytes = 64 * 1024;

int fail(int exitCode, const QString &message)
{
    QTextStream(stderr) << "printhtml: " << message << Qt::endl;
    return exitCode;
}

// One element that is not a string spoils the whole request: ["file=a.html", 1] gives nothing. An
// empty array passes here and is refused later, by PrintRequest::parse(), for its missing file.
std::optional<QStringList> argumentsOf(const QByteArray &line)
{
    QJsonParseError error {};
    const QJsonDocument json = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !json.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue &value : json.array()) {
        if (!value.isString())
            return std::nullopt;
        arguments << value.toString();
    }
    return arguments;
}

} // namespace

PrintServer::PrintServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    // Must be set before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &PrintServer::accept);
}

PrintServer::~PrintServer() = default;

bool PrintServer::listen(const QString &path, QString *error)
{
    // A socket file left by a killed process would make listen() fail with the address in use.
    QLocalServer::removeServer(path);
    if (m_server->listen(path))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

bool PrintServer::peerIsOwnUser(qintptr descriptor)
{
    struct ucred peer { };
    socklen_t size = sizeof(peer);
    // The kernel supplies these credentials, not the peer. If they cannot be had in full, the peer
    // counts as another user.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}

void PrintServer::accept()
{
    // Several connections may be pending by the time this runs, so it takes them until none is
    // left.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsOwnUser(socket->socketDescriptor())) {
            fail(PrintHtml::BadArguments, QStringLiteral("refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The line may have arrived before readyRead was connected, and then no signal would come
        // for it.
        read(socket);
    }
}

void PrintServer::read(QLocalSocket *socket)
{
    // A connection carries one request. More bytes after the first line would otherwise queue the
    // same socket again.
    if (socket->property("queued").toBool())
        return;
    if (!socket->canReadLine()) {
        // Checked only while no line end has come; a shorter part stays buffered until the next
        // readyRead.
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    socket->setProperty("queued", true);
    m_waiting.enqueue(socket);
    // Not from inside the signal: a job runs its own event loop.
    QTimer::singleShot(0, this, &PrintServer::next);
}

void PrintServer::next()
{
    // Reached when a timer fires inside a running job's event loop. Nothing is lost by leaving:
    // the loop below looks at the queue again after each job.
    if (m_busy)
        return;
    while (!m_waiting.isEmpty()) {
        QPointer<QLocalSocket> socket = m_waiting.dequeue();
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            continue;
        m_busy = true;
        const QByteArray line = socket->readLine(MaxRequestBytes).trimmed();
        int exitCode = PrintHtml::BadArguments;
        if (const std::optional<QStringList> arguments = argumentsOf(line)) {
            // The client may hang up while the job runs, and its socket is then deleted. The
            // QPointer turns null, so the answer is dropped but the job still runs to its end.
            exitCode = runJob(*arguments, [socket] {
                if (socket) {
                    socket->write("chosen\n");
                    socket->flush();
                }
            });
        } else {
            fail(exitCode, QStringLiteral("a request that is no list of arguments"));
        }
        if (socket) {
            socket->write("exit " + QByteArray::number(exitCode) + '\n');
            socket->flush();
            socket->disconnectFromServer();
        }
        m_busy = false;
    }
}

// Blocks until the print is over. Arguments are checked before the file is opened, and the text is
// read whole before printing starts, so the file need not stay open.
int PrintServer::runJob(const QStringList &arguments, const std::function<void()> &chosen)
{
    QString error;
    const std::optional<PrintRequest> request = PrintRequest::parse(arguments, &error);
    if (!request)
        return fail(PrintHtml::BadArguments, error);
    QFile file(request->file);
    if (!file.open(QIODevice::ReadOnly))
        return fail(
            PrintHtml::FileUnreadable, QStringLiteral("cannot read %1: %2").arg(request->file, file.errorString()));
    const QString html = HtmlDocument::withFooter(HtmlDocument::decode(file.readAll()), request->footer);
    file.close();
    return PrintRun::run(*request, html, chosen);
}
