#include "app/Application.h"

#include "app/AppContext.h"
#include "app/Commands.h"
#include "app/LocalDrive.h"
#include "app/OpenDataStore.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/srvMain.h"
#include "common/Prompt.h"
#include "common/Version.h"
#include "invoice/frmClients.h"
#include "invoice/frmInvoice.h"
#include "service/frmServ.h"
#include "service/frmServices.h"
#include "service/srTransact.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>

Application::Environment Application::Environment::system()
{
    Environment env;
    env.folders = Folders::system();
    env.instanceFolder = SingleInstance::defaultFolder();
    return env;
}

Application::Application(const Environment &environment, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_env(environment)
    , m_prompt(prompt)
    , m_db(std::make_unique<Database>())
{
}

Application::~Application()
{
    closeSplash();
    m_main.reset();
    m_db->close();
}

QWidget *Application::splash() const
{
    return m_splash.data();
}

Application::Outcome Application::start()
{
    QCoreApplication::setApplicationName(Version::applicationTitle());

    m_instance = std::make_unique<SingleInstance>(Version::applicationTitle(), m_env.instanceFolder);
    if (!m_instance->acquire())
        return Outcome::AnotherInstance;

    if (!createMainWindow()) {
        closeSplash();
        m_main.reset();
        return Outcome::Failed;
    }
    connect(m_instance.get(), &SingleInstance::activationRequested, m_main.get(), &srvMain::bringToFront);

    AppContext context;
    context.db = m_db.get();
    context.settings = m_settings.get();
    context.prompt = &m_prompt;
    context.folders = m_env.folders;
    context.dataFolder = m_dataFolder;
    context.firstRun = m_firstRun;
    m_main->setContext(context);
    wireCommands();

    CurrentSettings &current = CurrentSettings::current();
    current = CurrentSettings::load(*m_db, *m_settings, m_env.folders, m_dataFolder, m_motherService);
    m_main->setWindowTitle(current.caption);
    m_main->show();
    if (m_splash)
        m_splash->raise();
    return Outcome::Running;
}

bool Application::createMainWindow()
{
    m_main = std::make_unique<srvMain>();
    if (m_env.showSplash) {
        m_splash = new SplashWindow;
        m_splash->show();
    }

    if (!LocalDrive::isLocal(m_env.folders.program, m_env.mountInfoFile)) {
        m_prompt.error(QStringLiteral("Грешка"),
            QStringLiteral("Не се опитвайте да стартирате тази програма през мрежата!\r"
                           "Програмата е предвидена да работи само на локален компютър!"));
        return false;
    }

    // The splash stays up until the main window's one-second timer fires.
    m_main->setSplashCloser([this] { closeSplash(); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_main->place(screen->geometry());

    m_settings = std::make_unique<SettingsStore>(m_env.folders.settingsFile());
    return openDataStore();
}

qlonglong Application::openServices()
{
    frmServices window(*m_db, m_env.folders.documents, m_main.get());
    window.exec();
    return window.currentServiceId();
}

ServiceContext Application::serviceContext()
{
    ServiceContext ctx;
    ctx.db = m_db.get();
    ctx.dataFolder = m_dataFolder;
    ctx.programFolder = m_env.folders.program;
    ctx.documentsFolder = m_env.folders.documents;
    srvMain *main = m_main.get();
    ctx.setInformation = [main](const QString &html, std::function<QString(const QString &)> details) {
        main->setInformation(html, std::move(details));
    };
    ctx.showInformation = [main](bool visible) { main->showInformation(visible); };
    ctx.openServices = [this] { return openServices(); };
    ctx.enableMainCommands = [main](bool enabled) { main->setCommandsEnabled(enabled); };
    return ctx;
}

void Application::wireCommands()
{
    m_main->setCommand(Commands::Services, [this] { openServices(); });
    m_main->setCommand(Commands::Liabilities, [this] {
        srTransact window(*m_db, m_env.folders.documents, m_main.get());
        window.exec();
    });
    m_main->setServiceRegister([this]() -> RegisterWindow * { return new frmServ(serviceContext()); });
    m_main->setCommand(Commands::Clients, [this] {
        frmClients window(*m_db, m_env.folders.documents, Folders::work(), m_main.get());
        window.exec();
    });
    // The main window checks the firm's data first and sends the operator to the
    // settings window (its Settings command) when they are incomplete.
    m_main->setInvoiceEditor([this] {
        frmInvoice editor(invoiceContext(), m_main.get());
        editor.exec();
    });
}

InvoiceContext Application::invoiceContext()
{
    InvoiceContext ctx;
    ctx.db = m_db.get();
    ctx.settings = m_settings.get();
    ctx.documentsFolder = m_env.folders.documents;
    ctx.workFolder = Folders::work();
    // The firm data and bank account windows, the numbering and the recording
    // plug in here: ctx.openFirmData, ctx.openBankAccounts, ctx.nextNumber and
    // ctx.record. Until then their commands in the editor do nothing.
    return ctx;
}

bool Application::openDataStore()
{
    OpenDataStore opener(*m_db, *m_settings, m_env.folders, m_prompt);
    std::unique_ptr<QProgressDialog> progress;
    opener.setCopyObserver([&](const QString &file, int index, int count) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(m_main.get());
            progress->setWindowTitle(QStringLiteral("Копиране на файл с дневни отчети ..."));
            progress->setCancelButton(nullptr);
            progress->setRange(0, count);
            progress->setMinimumDuration(0);
        }
        progress->setLabelText(file);
        progress->setValue(index);
        QCoreApplication::processEvents();
    });
    const bool ok = opener.run();
    m_firstRun = opener.firstRun();
    m_dataFolder = opener.dataFolder();
    m_motherService = opener.motherServiceName();
    return ok;
}

void Application::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        delete m_splash.data();
    }
}
