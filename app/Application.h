#pragma once

#include "service/EarlierClientsCache.h"

#include "invoice/InvoiceContext.h"
#include "service/ServiceContext.h"
#include "settings/Folders.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Database;
class Prompt;
class PrintEngine;
class SettingsStore;
class SingleInstance;
class SplashWindow;
class frmNastr;
class fmMess;
class srArhiv;
class srvMain;
class QTimer;

// The program's start-up: single instance, local-disk check, splash, data
// folder, database and current settings, then the main window.
class Application : public QObject {
    Q_OBJECT

public:
    struct Environment {
        Folders folders;
        QString instanceFolder; // lock and socket
        // The private working folder of the archives' snapshots; empty for
        // Folders::work().
        QString workFolder;
        QString mountInfoFile = QStringLiteral("/proc/self/mountinfo");
        bool showSplash = true;
        // Keeps one printhtml running for the session, started shortly after
        // the main window shows (the installed program; tests print one-shot).
        bool keepPrintEngine = false;

        static Environment system();
    };

    enum class Outcome { Running, AnotherInstance, Failed };

    Application(const Environment &environment, Prompt &prompt, QObject *parent = nullptr);
    ~Application() override;

    Outcome start();

    srvMain *mainWindow() const { return m_main.get(); }
    Database &database() const { return *m_db; }
    SettingsStore &settings() const { return *m_settings; }
    bool firstRun() const { return m_firstRun; }
    QString dataFolder() const { return m_dataFolder; }
    QWidget *splash() const;
    // The settings window, made once the data store opened.
    frmNastr *settingsWindow() const { return m_settingsWindow; }
    srArhiv *archiveWindow() const;
    fmMess *notice() const;

    // Opens the data store again (after an archive or restore closed it).
    bool openDataStore();

private:
    bool createMainWindow();
    void wireCommands();
    void createArchiveWindow();
    void refreshVisibleRegisters();
    ServiceContext serviceContext();
    InvoiceContext invoiceContext();
    qlonglong openServices();
    void closeSplash();
    // The current settings loaded again, and the main window's caption with them.
    void reloadSettings();
    void openBankAccounts();
    // What killed runs left behind: snapshots of the database and partial
    // archives, and the print engine's socket. At start and at exit.
    void removeLeftovers();
    QString workFolder() const;

    Environment m_env;
    Prompt &m_prompt;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<srvMain> m_main;
    std::unique_ptr<PrintEngine> m_printEngine;
    QPointer<SplashWindow> m_splash;
    frmNastr *m_settingsWindow = nullptr; // a child of the main window
    std::unique_ptr<fmMess> m_notice;
    std::unique_ptr<srArhiv> m_archive;
    // Read at the first intake and kept while the program runs.
    std::shared_ptr<EarlierClientsCache> m_earlierClients = std::make_shared<EarlierClientsCache>();
    bool m_firstRun = false;
    QString m_dataFolder;
    QString m_motherService;
};
