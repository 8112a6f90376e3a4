#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// One running program per user. The first start holds a lock file and listens
// on a private local socket; a later start finds the lock, asks the first one
// to come to the front and steps aside.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `folder` is private to the user (the runtime folder in production).
    SingleInstance(const QString &name, const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only instance; false when another one runs (it
    // has then been asked to raise its window).
    bool acquire();

    static QString defaultFolder();

signals:
    void activationRequested();

private:
    void notifyRunning();

    QString m_lockPath;
    QString m_socketPath;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
};
