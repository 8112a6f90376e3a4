#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running program per user. The first start holds a lock file and listens
// on a private local socket; a later start finds the lock, asks the first one
// to come to the front and steps aside.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` is the user's runtime folder in production. It is trusted only
    // when it is the user's own and closed to others (one of the user's that
    // is open is closed first); otherwise the lock lives in fallbackFolder().
    SingleInstance(const QString &name, const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only instance; false when another one runs (it
    // has then been asked to raise its window).
    bool acquire();

    // The folder the lock was taken in (empty before acquire()).
    QString lockFolder() const { return m_folder; }

    static QString defaultFolder();
    // A folder in the user's home, for when the runtime folder cannot be
    // trusted or the session has none.
    static QString fallbackFolder();

signals:
    void activationRequested();

private:
    void notifyRunning();

    QString m_name;
    QString m_requested;
    QString m_folder;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
