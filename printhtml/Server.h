#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The kept mode: one printhtml that stays running and prints the program's
// documents one after another, so that the web engine starts once and not for
// every paper. Each job arrives on a local socket as one line, the JSON array of
// the one-shot command line's arguments, and is printed exactly as the one-shot
// run would print it (the same checks, limits and exit codes). The answer is
// "chosen" once the operator has accepted a print dialog, then "exit <code>".
//
// The socket is made for the owner alone, in the caller's private runtime
// folder, and a peer that runs as another user is refused before it is read.
class PrintServer : public QObject {
    Q_OBJECT

public:
    explicit PrintServer(QObject *parent = nullptr);
    ~PrintServer() override;

    // Listens on `path` (a stale socket of an earlier engine is replaced).
    // False, with the reason in `error`, when that fails.
    bool listen(const QString &path, QString *error);

    // One job's answer for `arguments`: runs it to its end in this process.
    // `chosen` is called when a print dialog was accepted. Public for the tests.
    static int runJob(const QStringList &arguments, const std::function<void()> &chosen);

    // True when the socket's peer runs as this process's user.
    static bool peerIsOwnUser(qintptr descriptor);

private:
    void accept();
    void read(QLocalSocket *socket);
    void next();

    QLocalServer *m_server;
    QQueue<QLocalSocket *> m_waiting; // complete requests, in their order
    bool m_busy = false;
};
