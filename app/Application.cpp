#include "app/Application.h"

#include "app/AppContext.h"
#include "app/Commands.h"
#include "app/LocalDrive.h"
#include "app/OpenDataStore.h"
#include "app/PrintEngine.h"
#include "app/RegisterRoute.h"
#include "app/RegisterWindow.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/frmNastr.h"
#include "app/srvMain.h"
#include "archive/ArchiveRules.h"
#include "archive/Leftovers.h"
#include "archive/srArhiv.h"
#include "common/Prompt.h"
#include "common/Version.h"
#include "documents/PrintDispatch.h"
#include "documents/ShippedTemplates.h"
#include "invoice/InvoicePrint.h"
#include "invoice/fmBank.h"
#include "invoice/fmSprFact.h"
#include "invoice/frmClients.h"
#include "invoice/frmFirm.h"
#include "invoice/frmInvoice.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/ConsignmentSession.h"
#include "secondhand/SaleContract.h"
#include "secondhand/frmGet.h"
#include "secondhand/frmSale2nd.h"
#include "secondhand/frmSndHand.h"
#include "service/frmServ.h"
#include "service/frmServices.h"
#include "service/srTransact.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "widgets/fmMess.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

// Long enough for the main window to be drawn and the splash to go.
constexpr int PrintEngineDelayMs = 2000;
// Beyond the printing program's own time limit of a minute, which ends a
// stuck run with its own exit code first.
constexpr int PdfWaitMs = 90000;

} // namespace

// The splash flag and the mount table path keep their defaults; the lasting print engine is
// switched on here.
Application::Environment Application::Environment::system()
{
    Environment env;
    env.folders = Folders::system();
    env.instanceFolder = SingleInstance::defaultFolder();
    env.keepPrintEngine = true;
    return env;
}

// The environment is copied, but the prompt is held by reference and must outlive this object. The
// settings store, the windows and the lock stay null until start() makes them, so settings() may
// not be called before that.
Application::Application(const Environment &environment, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_env(environment)
    , m_prompt(prompt)
    , m_db(std::make_unique<Database>())
{
}

Application::~Application()
{
    // The prompt outlives the settings it remembered the printer in.
    m_prompt.setPrinterMemory({}, {});
    // The engine goes with the program.
    m_printEngine.reset();
    closeSplash();
    m_archive.reset();
    m_notice.reset();
    m_main.reset();
    m_db->close();
}

// Null once the splash has closed, because the QPointer clears itself when the widget is deleted.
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
    // Made once, as the store opened; making it loads the current settings.
    m_settingsWindow = new frmNastr(
        *m_db, *m_settings, [this] { reloadSettings(); }, m_main.get());
    m_settingsWindow->setBankAccounts([this] { openBankAccounts(); });
    m_settingsWindow->setMountInfoFile(m_env.mountInfoFile);
    m_settingsWindow->setCloseRegisters([this] { m_main->closeRegisters(); });
    wireCommands();

    // What earlier runs left on its way to the printer, the clients' data in it.
    PrintDispatch(m_env.folders.program).clearWorkFolder(ShippedTemplates::names());
    createArchiveWindow();
    // Once the settings name the archive folder, before any archive of this run.
    removeLeftovers();
    m_main->show();
    if (m_splash)
        m_splash->raise();
    if (m_env.keepPrintEngine) {
        // Started once the window is up, so that the start-up never waits for
        // it; a print before it is ready goes the one-shot way.
        m_printEngine = std::make_unique<PrintEngine>(
            m_env.folders.program + PrintDispatch::programName, m_instance->lockFolder());
        PrintEngine::install(m_printEngine.get());
        QTimer::singleShot(PrintEngineDelayMs, m_printEngine.get(), &PrintEngine::start);
    }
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
    // The print dialog offers the printer chosen last, in this run or an earlier one.
    m_prompt.setPrinterMemory([store = m_settings.get()] { return store->string(QStringLiteral("Last printer")); },
        [store = m_settings.get()](const QString &name) {
            store->setString(QStringLiteral("Last printer"), name);
            store->sync();
        });
    return openDataStore();
}

// Blocks until the dialog closes, then reads the chosen id while the window still exists. The
// Services command ignores the result; callers through the service context receive it.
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
    ctx.earlierClients = m_earlierClients;
    return ctx;
}

// Assigns into the one object that CurrentSettings::current() returns, so code that asks for it
// later sees the new values. The data folder and the service name come from the last
// openDataStore(), which therefore has to run first.
void Application::reloadSettings()
{
    CurrentSettings &current = CurrentSettings::current();
    current = CurrentSettings::load(*m_db, *m_settings, m_env.folders, m_dataFolder, m_motherService);
    if (m_main)
        m_main->setWindowTitle(current.caption);
}

void Application::openBankAccounts()
{
    // This can be called from inside the settings or firm window. Taking the active modal window
    // as parent keeps the new dialog in front of it; otherwise the main window is the parent.
    fmBank window(*m_db, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_main.get());
    window.exec();
}

// Nothing opens here: the lambdas run later and read the members at that time. Most dialogs live
// on the stack for one exec(), while the settings window is a single object shown again and again.
void Application::wireCommands()
{
    m_main->setCommand(Commands::Settings, [this] { m_settingsWindow->exec(); });
    m_main->setCommand(Commands::FirmData, [this] {
        frmFirm window(
            *m_db, [this] { reloadSettings(); }, m_main.get());
        window.setBankAccounts([this] { openBankAccounts(); });
        window.exec();
    });
    m_main->setCommand(Commands::BankAccounts, [this] { openBankAccounts(); });
    m_main->setCommand(Commands::Services, [this] { openServices(); });
    m_main->setCommand(Commands::Liabilities, [this] {
        srTransact window(*m_db, m_env.folders.documents, m_main.get());
        window.exec();
    });
    // Only a factory is handed over; each call makes a new window with a context built at that
    // moment.
    m_main->setServiceRegister([this]() -> RegisterWindow * { return new frmServ(serviceContext()); });
    // The intake stores into the table and prints the contract on its own; the
    // second-hand register, once plugged in, takes the command over and runs it
    // on itself. Like a register made only for one intake, each run starts with
    // the contract's print checked.
    m_main->setCommand(Commands::Consign, [this] {
        ConsignmentSession session;
        PrintDispatch dispatch(m_env.folders.program);
        frmGet::run(serviceContext(), session, dispatch, m_main.get());
    });
    // The second-hand register: its intake, sale and reprints are the consignment
    // windows and contracts. One contract-print choice lives as long as the
    // register does.
    m_main->setSecondHandRegister([this]() -> RegisterWindow * {
        auto *window = new frmSndHand(serviceContext());
        // Shared ownership, because the intake hook outlives this factory call. The hook's copies
        // keep the same session alive from one intake to the next.
        auto session = std::make_shared<ConsignmentSession>();
        const PrintDispatch dispatch(m_env.folders.program);
        frmSndHand::Hooks hooks;
        hooks.intake = [this, session, dispatch](QWidget *parent) -> qlonglong {
            // A captured value is const inside the lambda, so each run copies it to get a dispatch
            // it can pass on as changeable.
            PrintDispatch own = dispatch;
            return frmGet::run(serviceContext(), *session, own, parent);
        };
        hooks.sale = [this, dispatch](const Consignment &record, QWidget *parent) {
            PrintDispatch own = dispatch;
            return frmSale2nd::run(serviceContext(), record.id, own, parent);
        };
        hooks.printConsignmentContract = [this, dispatch](const Consignment &record) {
            PrintDispatch own = dispatch;
            ConsignmentContract::print(record, serviceContext(), own);
        };
        hooks.printSaleContract = [this, dispatch](const Consignment &record) {
            PrintDispatch own = dispatch;
            SaleContract::print(record, serviceContext(), own);
        };
        window->setHooks(hooks);
        return window;
    });
    // The invoice register, made anew for each opening; its reprint is the
    // editor's reprint mode.
    m_main->setCommand(Commands::InvoiceRegister, [this] {
        fmSprFact::Hooks hooks;
        hooks.reprint
            = [this](qlonglong headerId, QWidget *parent) { frmInvoice::reprint(invoiceContext(), headerId, parent); };
        fmSprFact::run(invoiceContext(), hooks, m_main.get());
    });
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

srArhiv *Application::archiveWindow() const
{
    return m_archive.get();
}

fmMess *Application::notice() const
{
    return m_notice.get();
}

void Application::createArchiveWindow()
{
    srvMain *main = m_main.get();
    // Apart from the main window, which is disabled while they show.
    m_notice = std::make_unique<fmMess>();
    srArhiv::Hooks hooks;
    hooks.reopenStore = [this] { return openDataStore(); };
    hooks.refreshRegisters = [this] { refreshVisibleRegisters(); };
    hooks.workFolder = workFolder();
    m_archive = std::make_unique<srArhiv>(*m_db, *m_settings, *m_notice, main, std::move(hooks));
    srArhiv *archive = m_archive.get();

    main->setCommand(Commands::Archive, [archive] { archive->createArchive(); });
    main->setCommand(Commands::Restore, [archive] { archive->restoreArchive(); });
    connect(archive, &srArhiv::statusChanged, main, &srvMain::setArchiveStatus);
    // The timer starts at the first show and again whenever the settings change.
    connect(main, &srvMain::firstShown, archive, &srArhiv::restartTimer);
    if (m_settingsWindow) {
        connect(m_settingsWindow, &frmNastr::settingsClosed, archive, &srArhiv::restartTimer);
        // A data reset archives first: the status bar names that archive too.
        connect(m_settingsWindow, &frmNastr::settingsClosed, archive, &srArhiv::publishStatus);
    }
    connect(main, &srvMain::minuteChanged, archive, &srArhiv::removeOldArchives);
    connect(main, &srvMain::closing, archive, [archive] {
        if (CurrentSettings::current().chkArchAuto)
            archive->archiveOnExit();
    });
    // After the archive on exit, which is the last one of this run.
    connect(main, &srvMain::closing, this, &Application::removeLeftovers);
    archive->publishStatus();
}

QString Application::workFolder() const
{
    return m_env.workFolder.isEmpty() ? Folders::work() : Folders::withSeparator(m_env.workFolder);
}

void Application::removeLeftovers()
{
    Leftovers::remove({ workFolder(), ArchiveRules::folder(CurrentSettings::current().eDirArch) });
    if (m_instance)
        PrintEngine::removeStaleSockets(m_instance->lockFolder());
}

void Application::refreshVisibleRegisters()
{
    // The orders may all be other ones now (a data reset, a restore).
    m_earlierClients->forget();
    for (RegisterRoute *route : { m_main->secondHandRegister(), m_main->serviceRegister() }) {
        RegisterWindow *window = route ? route->current() : nullptr;
        if (!window || !window->widget() || !window->widget()->isVisible())
            continue;
        try {
            window->refresh();
        } catch (...) {
            // Its next refresh shows the data.
        }
    }
}

InvoiceContext Application::invoiceContext()
{
    InvoiceContext ctx;
    ctx.db = m_db.get();
    ctx.settings = m_settings.get();
    ctx.documentsFolder = m_env.folders.documents;
    ctx.workFolder = Folders::work();
    ctx.openFirmData = [this](QWidget *parent) {
        frmFirm window(
            *m_db, [this] { reloadSettings(); }, parent);
        window.setBankAccounts([this] { openBankAccounts(); });
        window.exec();
    };
    ctx.openBankAccounts = [this](QWidget *parent) -> std::optional<qlonglong> {
        fmBank window(*m_db, parent);
        window.exec();
        const qlonglong id = window.currentAccountId();
        return id > 0 ? std::optional<qlonglong>(id) : std::nullopt;
    };
    ctx.print = [this](const InvoiceDocument &document, bool reprint, QWidget *) {
        PrintDispatch dispatch(m_env.folders.program);
        return InvoicePrint::print(document, reprint, m_dataFolder, dispatch);
    };
    ctx.writePdf = [this](const InvoiceDocument &document, const QString &path) {
        PrintDispatch dispatch(m_env.folders.program);
        // Waited for, one document at a time: the operator is told which
        // files are there once the run is over.
        dispatch.setStarter(PrintDispatch::waitingStarter(PdfWaitMs));
        return InvoicePrint::writePdf(document, m_dataFolder, dispatch, path);
    };
    return ctx;
}

// Runs at start-up and again through the archive window's reopen hook. The main window and the
// settings store must already exist.
bool Application::openDataStore()
{
    OpenDataStore opener(*m_db, *m_settings, m_env.folders, m_prompt);
    std::unique_ptr<QProgressDialog> progress;
    opener.setCopyObserver([&](const QString &file, int index, int count) {
        // Created at the first copied file, so no dialog appears when nothing is copied.
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(m_main.get());
            progress->setWindowTitle(QStringLiteral("Копиране на файл с дневни отчети ..."));
            progress->setCancelButton(nullptr);
            progress->setRange(0, count);
            progress->setMinimumDuration(0);
        }
        progress->setLabelText(file);
        progress->setValue(index);
        // The copying runs on this thread inside run(), so without this the dialog would not be
        // repainted between files.
        QCoreApplication::processEvents();
    });
    const bool ok = opener.run();
    // Taken over even when run() fails, so after a failure these members describe the failed
    // attempt and not the one before.
    m_firstRun = opener.firstRun();
    m_dataFolder = opener.dataFolder();
    m_motherService = opener.motherServiceName();
    return ok;
}

// Called from the main window's timer, from a failed start and from the destructor. Deleting the
// splash clears the QPointer, so later calls do nothing.
void Application::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        delete m_splash.data();
    }
}
