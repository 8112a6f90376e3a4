/*
 * Builds the main window and routes its commands. A command is a name that leads to a menu action,
 * in some cases to a panel link as well, and to a handler; menu and links both end in runCommand,
 * which looks the handler up. Actions and links start disabled, and setCommand enables them once a
 * handler is plugged in. Two timers drive the rest: a one-shot for the start-up work, started
 * again by the first show, and a repeating one for the clock. Closing asks first, then closes the
 * registers, emits closing() and clears the work folder.
 */
#include "app/srvMain.h"

#include "app/AboutBox.h"
#include "app/ActionPanel.h"
#include "app/Artwork.h"
#include "app/Commands.h"
#include "app/DetailPanel.h"
#include "app/RegisterRoute.h"
#include "app/RegisterWindow.h"
#include "app/frmHelp.h"
#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "documents/PrintDispatch.h"
#include "documents/ShippedTemplates.h"
#include "settings/CurrentSettings.h"
#include "settings/FirmData.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The selectors match object names and dynamic properties, so a widget renamed in code, such as
// LeftColumn, loses its look without any error.
const char *StyleSheet = R"(
QWidget#LeftColumn { background: #e9eef4; }
QFrame[actionPanel="true"] { background: #ffffff; border: 1px solid #c3ccd6; border-radius: 3px; }
QLabel[panelCaption="true"] { background: #1f4e79; color: white; font-weight: bold; padding: 5px 8px;
                               border-top-left-radius: 3px; border-top-right-radius: 3px; }
QLabel#body { background: transparent; }
QMdiArea { background: #d5dde6; }
QStatusBar QLabel { padding: 0 4px; }
)";

} // namespace

srvMain::srvMain(const AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("srvMain"));
    // Also what a maximised register shows at the left of the menu bar, and
    // what the dialogs over this window inherit.
    setWindowIcon(Artwork::icon());
    setMinimumSize(980, 675);
    resize(DesignedWidth, DesignedHeight);
    setStyleSheet(QString::fromUtf8(StyleSheet));

    // The builders come before the rest of the constructor: the routes take m_mdi, tick() writes
    // to the clock label, and setCommand reaches into the actions and both command panels.
    buildMenus();
    buildColumn();
    buildStatusBar();

    m_serviceRegister = new RegisterRoute(m_mdi, this);
    m_secondHandRegister = new RegisterRoute(m_mdi, this);

    // Started here and started again in showEvent, so the interval counts from the first show and
    // not from construction.
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("StartTimer"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(Intervals().start);
    connect(m_startTimer, &QTimer::timeout, this, &srvMain::onStartTimer);
    m_startTimer->start();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(Intervals().clock);
    connect(m_clockTimer, &QTimer::timeout, this, &srvMain::tick);
    m_clockTimer->start();
    // Fills the clock at once instead of leaving it empty for the first interval, and records the
    // current minute.
    tick();

    // The window answers these three commands itself. The others stay disabled until a handler is
    // set for them.
    setCommand(Commands::Help, [this] {
        if (!showGuide())
            Prompt::instance().error(QStringLiteral("Грешка"),
                QStringLiteral("Упътването не може да бъде отворено:\r") + QDir::toNativeSeparators(guidePath()));
    });
    setCommand(Commands::About, [this] {
        AboutBox box(this);
        box.exec();
    });
    // Goes through closeEvent, so this command asks the same question as the window's own close
    // button.
    setCommand(Commands::Exit, [this] { close(); });
}

srvMain::~srvMain() = default;

QString srvMain::guidePath() const
{
    // The folder is joined without a separator, so folders.program has to end with one:
    // "/opt/shop/" gives "/opt/shop/help.html".
    return m_context.folders.program + QStringLiteral("help.html");
}

bool srvMain::showGuide()
{
    // Made once and used again for later calls; this window is its parent and deletes it. The path
    // is worked out on each call, so a context set later is followed.
    if (!m_help)
        m_help = new frmHelp(this);
    return m_help->showGuide(guidePath());
}

// A timer that has already stopped takes the new interval but is not started by this, so the
// start-up work does not run a second time.
void srvMain::setIntervals(const Intervals &intervals)
{
    // A running timer starts its new interval from now.
    m_startTimer->setInterval(intervals.start);
    m_clockTimer->setInterval(intervals.clock);
}

srvMain::Intervals srvMain::intervals() const
{
    return { m_startTimer->interval(), m_clockTimer->interval() };
}

QAction *srvMain::addCommand(QMenu *menu, const QString &name, const QString &text, const QString &objectName)
{
    // Disabled until setCommand finds the action in m_actions under the same name. The lambda
    // keeps the name and not a handler, so a handler replaced later takes effect without a new
    // connection.
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
    m_actions.insert(name, action);
    return action;
}

void srvMain::setCommandsEnabled(bool enabled)
{
    // Switches the containers and leaves the single actions and links as they are, so commands
    // without a handler are still disabled when the containers come back. Handlers stay in place
    // too: commandEnabled does not change, and runCommand called from code still runs.
    menuBar()->setEnabled(enabled);
    m_servicePanel->setEnabled(enabled);
    m_secondHandPanel->setEnabled(enabled);
}

void srvMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setToolTip(QStringLiteral(" Сервизна дейност и продажби уреди 2-ра употреба"));

    QMenu *system = bar->addMenu(QStringLiteral("Система"));
    system->setObjectName(QStringLiteral("mnSystem"));
    addCommand(system, Commands::Archive, QStringLiteral("Създаване на архив"), QStringLiteral("mnArchive"));
    addCommand(system, Commands::Restore, QStringLiteral("Възстановяване от архив"), QStringLiteral("mnRestore"));
    system->addSeparator();
    // addCommand returns the action so that extras such as this shortcut can be added to it.
    addCommand(system, Commands::Help, QStringLiteral("Упътване за работа"), QStringLiteral("mnHelp"))
        ->setShortcut(QKeySequence(Qt::Key_F1));
    addCommand(system, Commands::About, QStringLiteral("За програмата ..."), QStringLiteral("mnAbout"));
    system->addSeparator();
    addCommand(system, Commands::Settings, QStringLiteral("Настройки"), QStringLiteral("mnSettings"));
    system->addSeparator();
    addCommand(system, Commands::Exit, QStringLiteral("Изход"), QStringLiteral("mnExit"));

    QMenu *service = bar->addMenu(QStringLiteral("Сервизна дейност"));
    service->setObjectName(QStringLiteral("mnService"));
    addCommand(service, Commands::NewOrder, QStringLiteral("Приемане на уред"), QStringLiteral("mnAddServ"));
    addCommand(service, Commands::Report, QStringLiteral("Отчет готова поръчка"), QStringLiteral("mnOtchet"));
    addCommand(service, Commands::HandOver, QStringLiteral("Издаване към клиента"), QStringLiteral("mnOutServ"));
    addCommand(service, Commands::OrderRegister, QStringLiteral("Справка поръчки"), QStringLiteral("mnSprServ"));
    service->addSeparator();
    addCommand(service, Commands::Services, QStringLiteral("Списък сервизи"), QStringLiteral("mnServices"));
    addCommand(service, Commands::Liabilities, QStringLiteral("Задължения към сервизи"), QStringLiteral("mnTransact"));

    QMenu *secondHand = bar->addMenu(QStringLiteral("Втора употреба"));
    secondHand->setObjectName(QStringLiteral("mnSecondHand"));
    addCommand(secondHand, Commands::Consign, QStringLiteral("Приемане на уред"), QStringLiteral("mnGetSnd"));
    addCommand(secondHand, Commands::Sale, QStringLiteral("Продажба"), QStringLiteral("mnSaleSnd"));
    secondHand->addSeparator();
    addCommand(secondHand, Commands::SecondHandRegister, QStringLiteral("Справка"), QStringLiteral("mnSprSnd"));

    QMenu *invoices = bar->addMenu(QStringLiteral("Фактури"));
    invoices->setObjectName(QStringLiteral("mnInvoices"));
    addCommand(invoices, Commands::NewInvoice, QStringLiteral("Издаване на фактура"), QStringLiteral("mnNewFact"));
    addCommand(invoices, Commands::InvoiceRegister, QStringLiteral("Справка фактури"), QStringLiteral("mnSprFact"));
    invoices->addSeparator();
    addCommand(invoices, Commands::Clients, QStringLiteral("Списък на клиенти"), QStringLiteral("mnClients"));
    invoices->addSeparator();
    addCommand(invoices, Commands::FirmData, QStringLiteral("Данни за фирмата"), QStringLiteral("mnFirm"));
    addCommand(invoices, Commands::BankAccounts, QStringLiteral("Банкови сметки"), QStringLiteral("mnBank"));
}

void srvMain::buildColumn()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_column = new QWidget(central);
    m_column->setObjectName(QStringLiteral("LeftColumn"));
    m_column->setFixedWidth(ColumnWidth);
    // Lets the column paint the background that the style sheet gives it.
    m_column->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    m_servicePanel = new ActionPanel(QStringLiteral("Сервизни поръчки"), m_column);
    m_servicePanel->setObjectName(QStringLiteral("pnlService"));
    m_servicePanel->setLinks({ { QStringLiteral("Нова сервизна поръчка"), Commands::NewOrder },
        { QStringLiteral("Oтчет готова поръчка"), Commands::Report },
        { QStringLiteral("Издаване към клиента"), Commands::HandOver },
        { QStringLiteral("Справкa поръчки"), Commands::OrderRegister } });
    m_secondHandPanel = new ActionPanel(QStringLiteral("Втора употреба"), m_column);
    m_secondHandPanel->setObjectName(QStringLiteral("pnlSecondHand"));
    m_secondHandPanel->setLinks({ { QStringLiteral("Приемане на уред"), Commands::Consign },
        { QStringLiteral("Продажба"), Commands::Sale }, { QStringLiteral("Справка"), Commands::SecondHandRegister } });
    // The links start disabled like the menu actions. setLinks has to come first, since these
    // names refer to the links it makes.
    for (const QString &name : { Commands::NewOrder, Commands::Report, Commands::HandOver, Commands::OrderRegister })
        m_servicePanel->setLinkEnabled(name, false);
    for (const QString &name : { Commands::Consign, Commands::Sale, Commands::SecondHandRegister })
        m_secondHandPanel->setLinkEnabled(name, false);
    m_infoPanel = new ActionPanel(QStringLiteral("Информация"), m_column);
    m_infoPanel->setObjectName(QStringLiteral("pnlInfo"));
    m_infoPanel->setMinimumHeight(200);
    m_infoPanel->setScrollable();

    // The links of the two command panels carry command names and share runCommand with the menu.
    // Those of the information panel are keys for the details function, so they go to showDetail.
    connect(m_servicePanel, &ActionPanel::linkActivated, this, &srvMain::runCommand);
    connect(m_secondHandPanel, &ActionPanel::linkActivated, this, &srvMain::runCommand);
    connect(m_infoPanel, &ActionPanel::linkActivated, this, &srvMain::showDetail);

    column->addWidget(m_servicePanel);
    column->addWidget(m_secondHandPanel);
    // The command panels keep the height of their links; the information
    // takes what the column has left, down to its bottom, and scrolls.
    for (ActionPanel *panel : { m_servicePanel, m_secondHandPanel })
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(m_infoPanel, 1);
    // While the information panel is hidden, this spacer takes the free height and the command
    // panels stay at the top.
    column->addStretch(0);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    layout->addWidget(m_column);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // A child of the central widget but in no layout, so it can lie over the column and the
    // register area at a position showDetail chooses. Its width is 273 - 16 = 257, the column less
    // its margin of 8 on both sides.
    m_detail = new DetailPanel(central);
    m_detail->resize(ColumnWidth - 16, 160);
}

void srvMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    m_publisher = new QLabel(QStringLiteral("Velmora · сервиз и продажби на уреди втора употреба"), bar);
    m_publisher->setObjectName(QStringLiteral("lbPublisher"));
    m_publisher->setFixedWidth(400);
    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("lbDate"));
    m_dateLabel->setFixedWidth(100);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_clockLabel = new QLabel(bar);
    m_clockLabel->setObjectName(QStringLiteral("lbClock"));
    m_clockLabel->setFixedWidth(100);
    m_clockLabel->setAlignment(Qt::AlignCenter);
    auto *spare = new QLabel(bar);
    spare->setFixedWidth(50);
    bar->addWidget(m_publisher);
    bar->addWidget(m_dateLabel);
    bar->addWidget(m_clockLabel);
    bar->addWidget(spare);
    m_archiveLabel = new QLabel(bar);
    m_archiveLabel->setObjectName(QStringLiteral("lbArchive"));
    // Shown as given: a path or error text with "<" or "&" in it is not read as markup.
    m_archiveLabel->setTextFormat(Qt::PlainText);
    // A permanent widget sits at the right end and is not covered by temporary status bar
    // messages, as the labels added with addWidget can be.
    bar->addPermanentWidget(m_archiveLabel);
}

void srvMain::setArchiveStatus(const QString &text, bool failed, const QString &detail)
{
    m_archiveLabel->setText(text);
    m_archiveLabel->setToolTip(detail);
    // An empty style sheet takes the red away again after a success, and the label goes back to
    // the window's style.
    m_archiveLabel->setStyleSheet(failed ? QStringLiteral("color: #c00000;") : QString());
    m_archiveLabel->setProperty("failed", failed);
}

void srvMain::place(const QRect &screen)
{
    // The designed size where it leaves room around it; the whole screen of a
    // laptop (1366×768 and smaller), where it would only leave a strip.
    const bool small = screen.width() <= 1024 || (screen.width() <= 1366 && screen.height() <= 768);
    // On 1280×1024 the screen is wide enough and higher than 768, so the window is centred at x =
    // (1280 - 1137) / 2 = 71 and y = (1024 - 723) / 2 = 150. The screen's own origin is added,
    // which matters on a second monitor.
    if (!small) {
        resize(DesignedWidth, DesignedHeight);
        move(screen.x() + (screen.width() - DesignedWidth) / 2, screen.y() + (screen.height() - DesignedHeight) / 2);
        setWindowState(windowState() & ~Qt::WindowMaximized);
    } else {
        move(screen.topLeft() + QPoint(5, 5));
        // Set after the move, so that 5,5 belongs to the normal state and not to the maximised
        // one.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void srvMain::bringToFront()
{
    // Clears the minimised flag alone, so a window that was maximised before comes back maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// An empty handler, nullptr included, removes the command and disables it. This is the place that
// keeps m_handlers, the menu action and the panel links in step, so handlers should not be put
// into the hash directly.
void srvMain::setCommand(const QString &name, std::function<void()> handler)
{
    // Taken before the move below, after which the handler's content can no longer be relied on.
    const bool enabled = bool(handler);
    if (enabled)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
    if (QAction *a = m_actions.value(name))
        a->setEnabled(enabled);
    // Both panels get the name whether or not they have a link for it, so setLinkEnabled has to
    // accept names it does not know.
    m_servicePanel->setLinkEnabled(name, enabled);
    m_secondHandPanel->setLinkEnabled(name, enabled);
}

bool srvMain::commandEnabled(const QString &name) const
{
    return m_handlers.contains(name);
}

void srvMain::runCommand(const QString &name)
{
    // A copy, so a handler may replace or remove its own command through setCommand while it runs.
    // An unknown name gives an empty function and nothing happens.
    const auto handler = m_handlers.value(name);
    if (handler)
        handler();
}

QAction *srvMain::action(const QString &name) const
{
    return m_actions.value(name);
}

void srvMain::setServiceRegister(std::function<RegisterWindow *()> factory)
{
    // The handlers below outlive this call, so they capture the route pointer by value and not the
    // local variable by reference.
    RegisterRoute *route = m_serviceRegister;
    route->setFactory(std::move(factory));
    // A command with nothing to act on shows what it works on instead.
    const auto listAndRefresh = [](RegisterCommand command) {
        return [command](RegisterWindow *window) {
            window->listFor(command);
            window->refresh();
        };
    };
    setCommand(Commands::OrderRegister, [route] { route->open(); });
    setCommand(Commands::NewOrder, [route] { route->runOnce(RegisterCommand::NewOrder); });
    setCommand(Commands::Report, [this, route, listAndRefresh] {
        route->runOrElse(RegisterCommand::Report, listAndRefresh(RegisterCommand::Report), [this, route] {
            RegisterWindow *window = route->open();
            // Given without details, this also drops the previous details function, so links of an
            // earlier record are no longer answered.
            setInformation(QString());
            showInformation(true);
            window->listFor(RegisterCommand::Report);
            window->refresh();
        });
    });
    setCommand(Commands::HandOver, [route, listAndRefresh] {
        route->runOrElse(
            RegisterCommand::HandOver, listAndRefresh(RegisterCommand::HandOver), [route] { route->open(); });
    });
}

void srvMain::setSecondHandRegister(std::function<RegisterWindow *()> factory)
{
    RegisterRoute *route = m_secondHandRegister;
    route->setFactory(std::move(factory));
    setCommand(Commands::SecondHandRegister, [route] { route->open(); });
    setCommand(Commands::Consign, [route] { route->runOnce(RegisterCommand::Intake); });
    setCommand(Commands::Sale, [route] {
        route->runOrElse(
            RegisterCommand::Sale, [](RegisterWindow *window) { window->showCurrent(); }, [route] { route->open(); });
    });
}

void srvMain::setInvoiceEditor(std::function<void()> open)
{
    if (!open) {
        setCommand(Commands::NewInvoice, nullptr);
        return;
    }
    // The firm's data is checked when the command is chosen, not when the editor is plugged in, so
    // data completed in between counts. After the warning the settings are opened and the invoice
    // is not; the operator chooses the command again.
    setCommand(Commands::NewInvoice, [this, open] {
        if (FirmData::completeForInvoice(CurrentSettings::current())) {
            open();
            return;
        }
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Непълно въведени данни на фирмата!"));
        runCommand(Commands::Settings);
    });
}

// Text and details function are replaced together, so a link is not answered from another record's
// data. Left out, the function is empty and showDetail ignores links.
void srvMain::setInformation(const QString &html, std::function<QString(const QString &)> details)
{
    m_infoPanel->setHtml(html);
    m_details = std::move(details);
}

void srvMain::showInformation(bool visible)
{
    m_infoPanel->setVisible(visible);
    // The detail panel is not a child of the information panel, so it has to be hidden separately.
    if (!visible)
        m_detail->hide();
}

void srvMain::showDetail(const QString &link)
{
    if (!m_details)
        return;
    m_detail->setText(m_details(link));
    // Placed once where the mouse was; while it stays open only its text changes.
    if (!m_detail->isVisible()) {
        const QPoint mouse = m_infoPanel->lastMousePosition();
        // The mouse position is relative to the information panel, while the detail panel is
        // placed in the central widget, so the two offsets are added.
        const QPoint info = m_infoPanel->mapTo(centralWidget(), QPoint(0, 0));
        // Kept whole inside the window: a link near the bottom or the right
        // edge would otherwise put part of the text out of reach.
        const QRect room = centralWidget()->rect();
        // The inner max keeps the upper bound from going below 0 when the panel is larger than the
        // window, which std::clamp does not allow. With 660 pixels of height and a panel 160 high,
        // a link at 620 puts it at 500.
        const int x = std::clamp(info.x() + mouse.x(), 0, std::max(0, room.width() - m_detail->width()));
        const int y = std::clamp(info.y() + mouse.y(), 0, std::max(0, room.height() - m_detail->height()));
        m_detail->move(x, y);
        m_detail->raise();
        m_detail->show();
    }
}

void srvMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again; what follows belongs to the first
    // one.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_dateLabel->setText(Format::formatDate(Clock::today()));
    showInformation(false);
    // start() on a running timer begins its interval anew.
    m_startTimer->start();
    emit firstShown();
}

void srvMain::onStartTimer()
{
    // The splash goes before the guide, the settings or a warning can appear. An exception is
    // swallowed because it must not travel through Qt's event loop and the rest of the start still
    // has to run. The closer is then dropped, so it is not called again.
    if (m_closeSplash) {
        try {
            m_closeSplash();
        } catch (...) {
        }
        m_closeSplash = nullptr;
    }
    // The guide greets a new shop; a program folder without it is no reason
    // to stop the start with a message.
    if (m_context.firstRun)
        showGuide();

    if (!FirmData::completeForStart(CurrentSettings::current()))
        runCommand(Commands::Settings);

    // Documents print through the printing program beside this one.
    const QFileInfo printer(m_context.folders.program + QStringLiteral("printhtml"));
    // With no program folder the name would be looked up in the current directory, so the check is
    // skipped.
    if (!m_context.folders.program.isEmpty() && !(printer.isFile() && printer.isExecutable())) {
        Prompt::instance().warning(QStringLiteral("Съобщение"),
            QStringLiteral("За печат на документите от програмата е необходимо\r\n"
                           "да бъде инсталиран модулът за печат printhtml"));
    }
}

void srvMain::tick()
{
    const QTime now = Clock::time();
    m_clockLabel->setText(now.toString(QStringLiteral("hh:mm:ss")));
    // The first tick finds -1 and just records the minute. From 10:59:59 to 11:00:00 the minute
    // goes from 59 to 0, which differs, so the signal is sent. Before the first show the date
    // label is left empty, as showEvent fills it.
    if (m_lastMinute >= 0 && now.minute() != m_lastMinute) {
        // A program left running over midnight shows the new day.
        if (m_shownOnce)
            m_dateLabel->setText(Format::formatDate(Clock::today()));
        emit minuteChanged();
    }
    m_lastMinute = now.minute();
}

void srvMain::closeRegisters()
{
    for (RegisterRoute *route : { m_secondHandRegister, m_serviceRegister }) {
        // One try per register, so that a failure in the first does not keep the second from being
        // closed.
        try {
            route->closeRegister();
        } catch (...) {
        }
    }
}

void srvMain::closeEvent(QCloseEvent *event)
{
    // Any answer but Yes leaves the window open with nothing closed or stopped yet.
    if (m_askBeforeClosing
        && Prompt::instance().question(
               QStringLiteral("Изход"), QStringLiteral("Желаете ли да излезете от програмата?"), Prompt::Answer::Yes)
            != Prompt::Answer::Yes) {
        event->ignore();
        return;
    }
    // The registers are closed before closing() is emitted, and the work folder is cleared after
    // slots connected directly to it have returned. The timers stop last, so neither the clock nor
    // pending start-up work runs once the window has closed.
    closeRegisters();
    emit closing();
    removeWorkingCopies();
    m_clockTimer->stop();
    m_startTimer->stop();
    event->accept();
}

void srvMain::removeWorkingCopies()
{
    // Uses the same program folder as the printhtml check in onStartTimer.
    PrintDispatch(m_context.folders.program).clearWorkFolder(ShippedTemplates::names());
}
