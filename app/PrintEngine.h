#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalSocket;
class QProcess;

// One `printhtml` kept running for the whole session. Starting the web engine
// costs about half a second; printed through the kept engine, every document
// after the first takes a small part of that.
//
// The engine listens on a socket in the program's private runtime folder; a job
// is the one-shot command line's arguments, and the engine answers with the
// exit code the one-shot run would have ended with. Before a job is sent, the
// socket's peer must be the very engine this object started (its process and
// this user); anything else listening there gets nothing.
//
// submit() never waits for the engine: while it is starting, stopped or
// refused, the caller prints the one-shot way. A job without an answer within
// its time limit ends the engine, which the next print starts again. The engine
// ends with this object, and with the program however it ends.
class PrintEngine : public QObject {
    Q_OBJECT

public:
    enum class State { Stopped, Starting, Ready };

    // `program` is the path of printhtml; the socket goes into `runtimeFolder`,
    // which must be private to the user.
    PrintEngine(const QString &program, const QString &runtimeFolder, QObject *parent = nullptr);
    ~PrintEngine() override;

    // Removes from `runtimeFolder` the sockets of engines whose program has
    // ended without taking them along (a kill): nothing listens there any
    // more. The socket of a program that runs, or one an engine still
    // answers on, stays. Returns what was removed.
    static QStringList removeStaleSockets(const QString &runtimeFolder);

    // Makes this the engine of the document flow (PrintDispatch), or none.
    static void install(PrintEngine *engine);

    // Starts the engine in the background; does nothing when it runs or starts.
    void start();
    void stop();
    State state() const { return m_state; }
    QString socketPath() const { return m_socketPath; }
    qint64 processId() const;

    // Hands the job to the engine when it is ready and proved to be ours: true.
    // False when it is not (an engine that is stopped is started for the next
    // time): the caller then prints the one-shot way.
    bool submit(const QStringList &arguments);

signals:
    void ready();
    // The engine's exit code for a job (a PrintHtml exit code); -1 when the
    // engine ended before it answered or ran out of time.
    void jobFinished(int exitCode);

private:
    void readProcessOutput();
    void processEnded();
    bool peerIsEngine(QLocalSocket &socket) const;
    void watch(QLocalSocket *socket, int timeLimitSeconds, bool dialog);

    QString m_program;
    QString m_socketPath;
    QPointer<QProcess> m_process;
    State m_state = State::Stopped;
};
