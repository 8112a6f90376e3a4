#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user's own folder, a real folder (no link to elsewhere), closed to
// everyone else: nobody else can have put a lock in it, nor remove ours.
bool isPrivate(const QString &folder)
{
    struct stat st;
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & 077) == 0;
}

// Creates the folder private, or closes one of the user's that is open.
// Another account's folder is never used, whatever its mode.
bool makePrivate(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(name.constData(), 0700);
    } else if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
        ::chmod(name.constData(), st.st_mode & 0700);
    }
    return isPrivate(folder);
}

} // namespace

SingleInstance::SingleInstance(const QString &name, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_requested(QDir::cleanPath(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    // The session's runtime folder when there is one; Qt's own fallback for a
    // session without it is a fixed name in the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? runtime : fallbackFolder();
}

QString SingleInstance::fallbackFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Velmora/run");
}

bool SingleInstance::acquire()
{
    m_folder = m_requested;
    if (!makePrivate(m_folder)) {
        m_folder = QDir::cleanPath(fallbackFolder());
        // With no private folder at all nothing can tell whether another
        // instance runs: starting is better than refusing to start.
        if (!makePrivate(m_folder))
            return true;
    }
    const QString lockPath = QDir(m_folder).filePath(m_name + QStringLiteral(".lock"));
    m_socketPath = QDir(m_folder).filePath(m_name + QStringLiteral(".socket"));

    m_lock = std::make_unique<QLockFile>(lockPath);
    // A lock left by a program that died is taken over (QLockFile checks
    // whether its process still lives).
    if (!m_lock->tryLock(100)) {
        m_lock.reset();
        notifyRunning();
        return false;
    }
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("raise"))
                    emit activationRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->listen(m_socketPath);
    return true;
}

void SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return;
    socket.write("raise\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(500);
}
