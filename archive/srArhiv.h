#pragma once

#include "archive/ArchiveWriter.h"
#include "archive/AutoArchive.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class Database;
class QLabel;
class QProgressBar;
class SettingsStore;
class fmMess;

// The archive window: a small captionless progress window over the main
// window while an archive is written or restored. It also runs the automatic
// archives (on exit and by its timer) and the minute's cleanup of old ones.
// Everything runs on the window thread; while a manual archive or a restore
// works, the timer and the cleanup wait and no second one can start.
class srArhiv : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // Opens the data store again after the database was closed.
        std::function<bool()> reopenStore;
        // Refreshes the registers that are visible.
        std::function<void()> refreshRegisters;
        // The program's private working folder.
        QString workFolder;
    };

    srArhiv(Database &db, SettingsStore &settings, fmMess &notice, QWidget *mainWindow, Hooks hooks);
    ~srArhiv() override;

    // Main menu "Създаване на архив" and "Възстановяване от архив".
    void createArchive();
    void restoreArchive();

    // Closing the main window with the archive on exit chosen.
    void archiveOnExit();
    // The archive timer running out.
    void archiveOnTime();

    // Starts the archive timer as the current settings say: stopped when
    // timed archives are off, else every 15, 30 or 60 minutes from now.
    void restartTimer();
    // The main window's new minute: the old dated archives beyond 50 go.
    void removeOldArchives();

    bool busy() const { return m_busy; }
    QTimer *archiveTimer() { return &m_archiveTimer; }
    QTimer *closeTimer() { return &m_closeTimer; }
    // Milliseconds in a minute of the archive timer; tests shorten it.
    void setMinuteLength(int msec) { m_minute = msec; }
    // How long an automatic archive on exit waits for an open transaction.
    void setExitWait(int msec) { m_exitWait = msec; }

    // The notice after a restore, naming the archive of the data it replaced.
    static QString restoredText(const QString &keptArchive);

    QString label() const;
    int percent() const;

    // Tells the status bar how the automatic archives stand.
    void publishStatus();

signals:
    // The status bar's line on the automatic archives changed.
    void statusChanged(const QString &text, bool failed, const QString &detail);
    // A manual archive or a restore ended and the store was opened again.
    void finished();

private:
    void refreshWindow();
    void showProgress(const QString &name, int percent);
    void placeNoticeBelow();
    void showOver();
    void closeWindow();
    void automatic(AutoArchive::Mode mode);
    void startWork();
    QByteArray key() const;
    // The last invoice number issued, as the database and the settings know it.
    qlonglong lastIssuedInvoice() const;

    Database &m_db;
    SettingsStore &m_settings;
    QPointer<fmMess> m_notice;
    QPointer<QWidget> m_main;
    Hooks m_hooks;
    QLabel *m_file = nullptr;
    QProgressBar *m_bar = nullptr;
    QTimer m_closeTimer;
    QTimer m_archiveTimer;
    QString m_archiveFolder;
    QString m_dataFolder;
    QStringList m_files;
    int m_minute = 60 * 1000;
    int m_intervalMinutes = 30;
    int m_exitWait = 10 * 1000;
    bool m_busy = false;
    bool m_databaseClosed = false;
};
