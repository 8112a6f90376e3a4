/*
 * Exercises the main window end to end: menus, command links, register routing, panels, timers,
 * closing and help, along with the about box, the pictures, the detail texts and the rounding in
 * sumDDS. Tests build their windows afresh and drive them through runCommand, actions or panel
 * signals, then check window counts, labels, prompts and recorded calls. Registers are stood in
 * for by FakeRegister, whose lists are static and therefore shared by all instances. Settings, the
 * clock and the desktop opener are process-wide too, so init resets them before each test and data
 * row.
 */
#include "Fixtures.h"
#include "app/AboutBox.h"
#include "app/ActionPanel.h"
#include "app/Artwork.h"
#include "app/Commands.h"
#include "app/DetailPanel.h"
#include "app/RegisterRoute.h"
#include "app/RegisterWindow.h"
#include "app/SplashWindow.h"
#include "app/frmHelp.h"
#include "app/srvMain.h"
#include "common/Clock.h"
#include "service/DetailTexts.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "store/FactDataTable.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/Desktop.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// A register that records what the main window asks of it.
class FakeRegister : public QWidget, public RegisterWindow {
public:
    // Static because the main window creates the registers itself through a factory and the test
    // keeps no pointer to them. The log can still be read once a register has gone, but it also
    // carries over between steps unless it is cleared.
    static inline QStringList log;
    // Stands for the state of the current order: a command listed here is one the register says it
    // can run right now.
    static inline QList<RegisterCommand> enabled;

    static QString name(RegisterCommand command)
    {
        switch (command) {
        case RegisterCommand::NewOrder:
            return QStringLiteral("new");
        case RegisterCommand::Report:
            return QStringLiteral("report");
        case RegisterCommand::HandOver:
            return QStringLiteral("handover");
        case RegisterCommand::Intake:
            return QStringLiteral("intake");
        case RegisterCommand::Sale:
            return QStringLiteral("sale");
        }
        // Reached only by a value outside the enumerators; the log entry would then end after its
        // verb.
        return QString();
    }

    QWidget *widget() override { return this; }
    bool commandEnabled(RegisterCommand command) const override { return enabled.contains(command); }
    void runCommand(RegisterCommand command) override
    {
        // isVisible() is true only when every ancestor is shown as well. The suffix thus tells a
        // command run in an open window from one run on a register that was never displayed, and a
        // test that expects no suffix must show the main window first.
        log << QStringLiteral("run ") + name(command) + (isVisible() ? QString() : QStringLiteral(" hidden"));
    }
    void listFor(RegisterCommand command) override { log << QStringLiteral("list ") + name(command); }
    void refresh() override { log << QStringLiteral("refresh"); }
    void limitToNoRows() override { log << QStringLiteral("no rows"); }
    void showCurrent() override { log << QStringLiteral("show"); }
};

// Separators become "-", so one list comparison checks the grouping of a menu along with its texts
// and their order.
QStringList menuEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return entries;
}

// Counts the sub-windows in the MDI area. The cast gives QCOMPARE an int on both sides, as it does
// not accept mixed types.
int registerWindows(srvMain &w)
{
    return int(w.mdiArea()->subWindowList().size());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, while init and cleanup run around each test and each of its rows.
class TestSrvMain : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Paths handed to the desktop opener. It stays empty as long as the program opens nothing
    // outside itself.
    QStringList m_opened;

    void completeShopData(bool complete)
    {
        CurrentSettings &s = CurrentSettings::current();
        // Overwrites the shared settings object in place, so nothing set by an earlier test
        // survives. With complete false, the six fields below keep their default values.
        s = CurrentSettings();
        if (complete) {
            s.eShopName = QStringLiteral("Техномаг");
            s.eShopAdres = QStringLiteral("гр. Русе");
            s.eFirm = QStringLiteral("Техномаг ЕООД");
            s.eAdres = QStringLiteral("гр. Русе, ул. Борисова 5");
            s.eMol = QStringLiteral("Петър Петров");
            s.eBul = QStringLiteral("123456789");
        }
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.init(WindowFixture::Store::None));
        m_opened.clear();
        // The lambda captures this, so it must not outlive the test object; cleanup takes it out
        // again.
        Desktop::setOpener([this](const QString &path) { m_opened << path; });
        FakeRegister::log.clear();
        FakeRegister::enabled.clear();
        completeShopData(true);
        Clock::reset();
    }

    // Runs after a failed test too, so a clock set by one test or the opener's captured pointer
    // doesn't leak into the next.
    void cleanup()
    {
        m_fx.cleanup();
        Desktop::setOpener(nullptr);
        Clock::reset();
    }

    void menusInOrder()
    {
        srvMain w;
        // Direct children only, so a menu nested inside another would not be listed among the
        // top-level ones. Children come back in the order they were added, which is what the title
        // check relies on.
        const QList<QMenu *> menus = w.menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
        QStringList titles;
        for (QMenu *m : menus)
            titles << m->title();
        // Must come before the indexing below: QCOMPARE leaves the test on a mismatch, so menus[0]
        // to menus[3] are reached only when exactly four menus exist.
        QCOMPARE(titles, (QStringList { "Система", "Сервизна дейност", "Втора употреба", "Фактури" }));
        QCOMPARE(menuEntries(menus[0]),
            (QStringList { "Създаване на архив", "Възстановяване от архив", "-", "Упътване за работа",
                "За програмата ...", "-", "Настройки", "-", "Изход" }));
        QCOMPARE(menuEntries(menus[1]),
            (QStringList { "Приемане на уред", "Отчет готова поръчка", "Издаване към клиента", "Справка поръчки", "-",
                "Списък сервизи", "Задължения към сервизи" }));
        QCOMPARE(menuEntries(menus[2]), (QStringList { "Приемане на уред", "Продажба", "-", "Справка" }));
        QCOMPARE(menuEntries(menus[3]),
            (QStringList { "Издаване на фактура", "Справка фактури", "-", "Списък на клиенти", "-", "Данни за фирмата",
                "Банкови сметки" }));
    }

    // A command whose window is not there is disabled, in the menu and as a
    // link; once plugged in it runs from both.
    void commandsWithoutWindowsAreDisabled()
    {
        srvMain w;
        QVERIFY(!w.action(Commands::OrderRegister)->isEnabled());
        auto *panel = w.findChild<ActionPanel *>(QStringLiteral("pnlService"));
        // The link's target is the command's identifier. A disabled command keeps its place in the
        // panel but loses the href.
        QVERIFY(!panel->html().contains(QStringLiteral("href=\"sprserv\"")));
        QVERIFY(w.action(Commands::About)->isEnabled());
        QVERIFY(w.action(Commands::Exit)->isEnabled());
        QVERIFY(!w.action(Commands::Services)->isEnabled());

        w.setServiceRegister([] { return new FakeRegister; });
        QVERIFY(w.action(Commands::OrderRegister)->isEnabled());
        QVERIFY(panel->html().contains(QStringLiteral("href=\"sprserv\"")));
        // Emitting the signal takes the place of a click on the link. The menu action triggered
        // next must find the register this opened.
        emit panel->linkActivated(Commands::OrderRegister);
        QCOMPARE(registerWindows(w), 1);
        w.action(Commands::OrderRegister)->trigger();
        QCOMPARE(registerWindows(w), 1); // reused, never a second one
        QVERIFY(w.mdiArea()->subWindowList().first()->isMaximized());
    }

    // A register waiting in a panel of its own turns the menu and the command
    // panels off; their links show as plain text meanwhile.
    void commandsTurnedOffAndOn()
    {
        srvMain w;
        // Plugged in first, so that the link exists before the commands are turned off. Otherwise
        // the check for a missing href would pass without proving anything.
        w.setServiceRegister([] { return new FakeRegister; });
        auto *panel = w.findChild<ActionPanel *>(QStringLiteral("pnlService"));
        w.setCommandsEnabled(false);
        QVERIFY(!w.menuBar()->isEnabled());
        QVERIFY(!panel->isEnabled());
        QVERIFY(!WindowFixture::control<ActionPanel>(w, "pnlSecondHand")->isEnabled());
        QVERIFY(!panel->html().contains(QStringLiteral("href=")));
        w.setCommandsEnabled(true);
        QVERIFY(w.menuBar()->isEnabled());
        QVERIFY(panel->html().contains(QStringLiteral("href=\"sprserv\"")));
    }

    // Each row gives the starting state, the command, what the register can run, the exact calls
    // expected in order, and the number of register windows left. Values must follow the order and
    // types of the columns.
    void serviceRegisterRouting_data()
    {
        QTest::addColumn<bool>("registerOpen");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<RegisterCommand>>("enabled");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("windowsAfter");
        using Enabled = QList<RegisterCommand>;
        // With no register open, one is created without a window, limited to no rows and told to
        // run the command. That gives "run new hidden" and leaves 0 windows.
        QTest::newRow("new order, no register")
            << false << Commands::NewOrder << Enabled() << QStringList { "no rows", "run new hidden" } << 0;
        QTest::newRow("new order, open register")
            << true << Commands::NewOrder << Enabled() << QStringList { "run new" } << 1;
        // Report has no order to act on here, so the register opens in a window and is switched to
        // the matching list, then refreshed. The order of these two calls is part of the check.
        QTest::newRow("report, no register")
            << false << Commands::Report << Enabled() << QStringList { "list report", "refresh" } << 1;
        QTest::newRow("report, reportable order")
            << true << Commands::Report << Enabled { RegisterCommand::Report } << QStringList { "run report" } << 1;
        // An open register that cannot run the command falls back to listing, just as if it had
        // been opened for it. The row above differs only in the enabled command, and there the
        // command runs directly.
        QTest::newRow("report, nothing to report")
            << true << Commands::Report << Enabled() << QStringList { "list report", "refresh" } << 1;
        // Unlike a report, a hand-over without an open register just opens the window: the empty
        // log means that none of the recorded calls is made.
        QTest::newRow("hand-over, no register") << false << Commands::HandOver << Enabled() << QStringList() << 1;
        QTest::newRow("hand-over, ready order") << true << Commands::HandOver << Enabled { RegisterCommand::HandOver }
                                                << QStringList { "run handover" } << 1;
        QTest::newRow("hand-over, nothing ready")
            << true << Commands::HandOver << Enabled() << QStringList { "list handover", "refresh" } << 1;
    }

    void serviceRegisterRouting()
    {
        QFETCH(bool, registerOpen);
        QFETCH(QString, command);
        QFETCH(QList<RegisterCommand>, enabled);
        QFETCH(QStringList, log);
        QFETCH(int, windowsAfter);
        srvMain w;
        // Keeps the question about leaving the program out of this test.
        w.setAskBeforeClosing(false);
        // Needed for the log: under a hidden main window even an open register would report
        // "hidden".
        w.show();
        w.setServiceRegister([] { return new FakeRegister; });
        if (registerOpen)
            w.runCommand(Commands::OrderRegister);
        // Set after the register has been opened, and the log cleared with it, so that only the
        // command under test is influenced and recorded.
        FakeRegister::enabled = enabled;
        FakeRegister::log.clear();
        w.runCommand(command);
        QCOMPARE(FakeRegister::log, log);
        QCOMPARE(registerWindows(w), windowsAfter);
        // A report that had to open the register also brings up the information panel, still empty
        // because no order has been chosen.
        if (command == Commands::Report && !registerOpen) {
            QVERIFY(w.informationPanel()->isVisible());
            QCOMPARE(w.informationPanel()->html(), QString());
        }
    }

    void secondHandRouting()
    {
        srvMain w;
        w.show();
        w.setSecondHandRegister([] { return new FakeRegister; });
        // Takes the same hidden path as a new service order: no rows, the command run without a
        // window, and 0 windows afterwards.
        w.runCommand(Commands::Consign);
        QCOMPARE(FakeRegister::log, (QStringList { "no rows", "run intake hidden" }));
        QCOMPARE(registerWindows(w), 0);
        // With no register open, a sale opens one. The log is cleared next, so whatever opening it
        // recorded is not compared.
        w.runCommand(Commands::Sale);
        QCOMPARE(registerWindows(w), 1);
        FakeRegister::log.clear();
        // The register is open but reports Sale as not enabled, so it is asked to show its current
        // row rather than to sell.
        w.runCommand(Commands::Sale);
        QCOMPARE(FakeRegister::log, QStringList { "show" });
        FakeRegister::enabled = { RegisterCommand::Sale };
        w.runCommand(Commands::Sale);
        // The log was not cleared in between, so "show" from the previous call is still in front.
        QCOMPARE(FakeRegister::log, (QStringList { "show", "run sale" }));
        // Closing the register lets the next command create a new one.
        w.mdiArea()->subWindowList().first()->close();
        // Polled, because a closed sub-window may leave the list only after the event loop has
        // run.
        QTRY_COMPARE(registerWindows(w), 0);
        QVERIFY(!w.secondHandRegister()->current());
        w.runCommand(Commands::SecondHandRegister);
        QCOMPARE(registerWindows(w), 1);
    }

    void invoiceNeedsFirmData()
    {
        srvMain w;
        int opened = 0;
        int settings = 0;
        // Replaces the settings command with a counter, so the redirection can be seen without
        // opening a dialog.
        w.setCommand(Commands::Settings, [&] { ++settings; });
        w.setInvoiceEditor([&] { ++opened; });
        completeShopData(true);
        // One empty field is enough to count as incomplete; the other five stay filled.
        CurrentSettings::current().eMol.clear();
        w.runCommand(Commands::NewInvoice);
        QCOMPARE(opened, 0);
        // The invoice editor is held back and the settings are opened in its place, after the
        // warning.
        QCOMPARE(settings, 1);
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Warning);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Непълно въведени данни на фирмата!"));
        completeShopData(true);
        w.runCommand(Commands::NewInvoice);
        QCOMPARE(opened, 1);
        // Still the single warning from the first attempt: with complete data the editor opens
        // without a prompt.
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
    }

    // The detail panel stays where it first appeared while it is visible.
    void detailPanelPlacement()
    {
        srvMain w;
        w.show();
        // The test compares positions on screen, so it waits until the window is really there.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showInformation(true);
        // Called with the target of the link to produce the panel's text. Any link other than
        // "salor" gives the buyer.
        w.setInformation(DetailTexts::secondHandTemplate(), [](const QString &link) {
            return link == QLatin1String("salor") ? DetailTexts::seller(QStringLiteral("Иван Петров"),
                       QStringLiteral("гр. Русе"), QStringLiteral("8001011234"), QStringLiteral("123456789"))
                                                  : DetailTexts::buyer(QStringLiteral("Мария"), QString(), QString());
        });
        QLabel *body = w.informationPanel()->body();
        // The two clicks are at different points. While the panel is visible, the click at (60,
        // 90) must not move it; once hidden, the next showDetail must place it somewhere other
        // than first.
        QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(20, 30));
        w.showDetail(QStringLiteral("salor"));
        QVERIFY(w.detailPanel()->isVisible());
        const QPoint first = w.detailPanel()->pos();
        QCOMPARE(w.detailPanel()->text(),
            QStringLiteral("Продавач: Иван Петров\nадрес: гр. Русе\nЕГН: 8001011234;  Лична карта: 123456789"));
        QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(60, 90));
        w.showDetail(QStringLiteral("client"));
        QCOMPARE(w.detailPanel()->pos(), first);
        // An empty address keeps its label, without a trailing space, while the empty last
        // argument adds no line at all.
        QCOMPARE(w.detailPanel()->text(), QStringLiteral("Купувач: Мария\nадрес:"));
        w.detailPanel()->hide();
        w.showDetail(QStringLiteral("salor"));
        QVERIFY(w.detailPanel()->pos() != first);
    }

    void serviceDetailText()
    {
        // Declared before the database, so it is destroyed after it and the folder is removed only
        // when the database object has gone.
        QTemporaryDir dir;
        Database db;
        db.open(Fixtures::makeDatabase(dir.path(), DatabaseKey::builtIn()), DatabaseKey::builtIn());
        db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 3 }, { QStringLiteral("Name"), QStringLiteral("Сервиз Север") },
                { QStringLiteral("Address"), QStringLiteral("гр. Варна") },
                { QStringLiteral("e-mail"), QStringLiteral("sever@example.bg") } });
        QCOMPARE(DetailTexts::service(db, 3),
            QStringLiteral("Сервиз: Сервиз Север\nАдрес: гр. Варна\nе-mail: sever@example.bg"));
        // Id 0 stands for the shop's own service and gives a fixed text, whereas an id without a
        // row, such as 99, gives an empty string.
        QCOMPARE(DetailTexts::service(db, 0), QStringLiteral("Сервиз: Собствен сервиз"));
        QCOMPARE(DetailTexts::service(db, 99), QString());
    }

    void closeQuery()
    {
        srvMain w;
        w.show();
        // Counts the closing signal, which must be emitted only when the user agrees to leave: 0
        // after No, 1 after Yes.
        QSignalSpy closing(&w, &srvMain::closing);
        m_fx.prompt()->answer(Prompt::Answer::No);
        // close() returns false when the close event is refused, and the window stays visible.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Изход"));
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Желаете ли да излезете от програмата?"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Question);
        QCOMPARE(closing.count(), 0);

        const QString work = Folders::work();
        // Puts empty files under these names in the work folder; an accepted close must delete
        // them. Each QFile closes itself at the end of its pass.
        for (const char *name : { "logo.jpg", "serv_order.html" }) {
            QFile f(work + QString::fromLatin1(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        w.setServiceRegister([] { return new FakeRegister; });
        w.runCommand(Commands::OrderRegister);
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        QVERIFY(w.close());
        QCOMPARE(closing.count(), 1);
        // Closing the main window also has to take the open register with it.
        QCOMPARE(registerWindows(w), 0);
        QVERIFY(!QFile::exists(work + QStringLiteral("logo.jpg")));
        QVERIFY(!QFile::exists(work + QStringLiteral("serv_order.html")));
    }

    // Each row after the first changes one condition of the everyday start, so the one count that
    // becomes 1 can be traced to it.
    void startTimerAfterFirstShow_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("shopComplete");
        QTest::addColumn<bool>("printerThere");
        QTest::addColumn<int>("helpOpened");
        QTest::addColumn<int>("settingsOpened");
        QTest::addColumn<int>("warnings");
        QTest::newRow("everyday start") << false << true << true << 0 << 0 << 0;
        QTest::newRow("first run") << true << true << true << 1 << 0 << 0;
        QTest::newRow("shop data missing") << false << false << true << 0 << 1 << 0;
        QTest::newRow("no printing program") << false << true << false << 0 << 0 << 1;
    }

    void startTimerAfterFirstShow()
    {
        QFETCH(bool, firstRun);
        QFETCH(bool, shopComplete);
        QFETCH(bool, printerThere);
        QFETCH(int, helpOpened);
        QFETCH(int, settingsOpened);
        QFETCH(int, warnings);
        QTemporaryDir program;
        // The guide is present in every row, so a first run opens it instead of adding a prompt
        // about a missing file to the warnings.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/help.html"), program.filePath("help.html")));
        if (printerThere) {
            QFile printer(program.filePath(QStringLiteral("printhtml")));
            QVERIFY(printer.open(QIODevice::WriteOnly));
            printer.write("#!/bin/sh\n");
            // The owner's execute permission is added so that the file counts as a program and not
            // merely as a file of that name.
            printer.setPermissions(printer.permissions() | QFile::ExeOwner);
        }
        completeShopData(shopComplete);
        AppContext context;
        context.firstRun = firstRun;
        // Paths are formed by appending a file name directly, so the folder must end in a slash.
        context.folders.program = program.path() + QLatin1Char('/');
        srvMain w(context);
        int settings = 0;
        bool splashClosed = false;
        w.setCommand(Commands::Settings, [&] { ++settings; });
        w.setSplashCloser([&] { splashClosed = true; });
        // Start delay first, clock tick second, in milliseconds. It is set before show(), since
        // the start timer runs from the first show.
        w.setIntervals({ 200, 1000 });
        w.show();
        // Half of the 200 ms delay: the splash must still be open here, which proves that it waits
        // for the timer and is not closed by show() itself.
        QTest::qWait(100);
        QVERIFY(!splashClosed);
        QTRY_VERIFY_WITH_TIMEOUT(splashClosed, 2000);
        auto *help = w.findChild<frmHelp *>(QStringLiteral("frmHelp"));
        // The help window may not exist at all, so null and hidden both count as 0.
        QCOMPARE(help && help->isVisible() ? 1 : 0, helpOpened);
        QCOMPARE(settings, settingsOpened);
        QCOMPARE(int(m_fx.prompt()->calls().size()), warnings);
        QVERIFY(!w.informationPanel()->isVisible());
        QCOMPARE(
            WindowFixture::control<QLabel>(w, "lbDate")->text(), Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    }

    void intervalsAsDesigned()
    {
        srvMain w;
        QCOMPARE(w.intervals().start, 1000);
        QCOMPARE(w.intervals().clock, 1000);
        QCOMPARE(w.startTimer()->interval(), 1000);
    }

    void clockAndMinuteEvent()
    {
        // Set before the window is built, because the label is checked straight after
        // construction.
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 59)));
        srvMain w;
        // A 20 ms tick makes the window notice a changed clock almost at once; the time itself
        // moves only when the test sets it.
        w.setIntervals({ 1000, 20 });
        QSignalSpy minute(&w, &srvMain::minuteChanged);
        QCOMPARE(WindowFixture::control<QLabel>(w, "lbClock")->text(), QStringLiteral("10:00:59"));
        // From 10:00:59 to 10:01:00 the minute changes, so exactly one signal is expected however
        // many ticks see the same time.
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(10, 1, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(minute.count(), 1, 2500);
        QCOMPARE(WindowFixture::control<QLabel>(w, "lbClock")->text(), QStringLiteral("10:01:00"));

        // Left running over midnight, the status bar shows the new day.
        Clock::set(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
        w.show();
        // The counts add up: the jump from 10:01 to 23:59 is the second minute change, and the
        // step past midnight below is the third.
        QTRY_COMPARE_WITH_TIMEOUT(minute.count(), 2, 2500);
        QCOMPARE(WindowFixture::control<QLabel>(w, "lbDate")->text(), QStringLiteral("31.12.2025"));
        Clock::set(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)));
        QTRY_COMPARE_WITH_TIMEOUT(minute.count(), 3, 2500);
        QCOMPARE(WindowFixture::control<QLabel>(w, "lbDate")->text(), QStringLiteral("01.01.2026"));
    }

    void aboutBox()
    {
        AboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("За програмата"));
        QCOMPARE(WindowFixture::control<QLabel>(box, "lbVersion")->text(), QStringLiteral("версия ver. 1.32.30"));
        QCOMPARE(WindowFixture::control<QPushButton>(box, "btnClose")->text(), QStringLiteral("Изход  (Esc)"));
        box.show();
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
    }

    // The program's own icon and picture: on the main window, on a maximised
    // register's button in the menu bar (Qt's logo otherwise), in the splash
    // and in the about box.
    void ownPictures()
    {
        const QIcon icon = Artwork::icon();
        for (int size : { 16, 32, 48, 256 })
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        // Image comparison takes the pixel format into account, so both sides are converted to
        // RGB32, which also leaves alpha out of it.
        const QImage picture = Artwork::picture().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(480, 270));

        srvMain w;
        w.show();
        w.setServiceRegister([] { return new FakeRegister; });
        w.runCommand(Commands::OrderRegister);
        // value(0) gives null for an empty list where first() would not, so a missing window fails
        // the next check instead of crashing.
        QMdiSubWindow *sub = w.mdiArea()->subWindowList().value(0);
        QVERIFY(sub && sub->isMaximized());
        QVERIFY(!sub->windowIcon().isNull());
        // QIcon has no equality operator, so the two icons are compared by their 16-pixel
        // renderings.
        QCOMPARE(sub->windowIcon().pixmap(16).toImage(), icon.pixmap(16).toImage());

        AboutBox box;
        const QPixmap shown = WindowFixture::control<QLabel>(box, "Picture")->pixmap();
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), picture);
        SplashWindow splash;
        QCOMPARE(splash.size(), picture.size());
        const QImage painted = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.pixel(90, 120), picture.pixel(90, 120)); // the emblem, no text over it
    }

    // Long texts of an order scroll in the information panel instead of
    // running off the bottom of the column at the designed window size.
    void informationScrolls()
    {
        srvMain w;
        // The size matters: in a larger window the text might fit, and the scroll bar expected
        // below would not appear.
        w.resize(srvMain::DesignedWidth, srvMain::DesignedHeight);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showInformation(true);
        const QString longText = QStringLiteral("захранването не държи, екранът мига при включване ").repeated(3);
        w.setInformation(
            QStringLiteral("<b>Сервиз: </b><a href=\"serv\">Собствен сервиз</a><br><b>Дефект според клиента</b><br>")
            + longText + QStringLiteral("<br><b>Дефект според сервиза</b><br>") + longText
            + QStringLiteral("<br><b>Описание на ремонта</b><br>") + longText
            + QStringLiteral("<br><b>Забележка</b><br>") + longText
            + QStringLiteral("<br><b>Стойност наш сервиз: </b>20,00 лв<br><b>Цена външен сервиз: </b>0,00 лв"
                             "<br><b>Цена към клиент: </b>31,50 лв"));
        // Lets the pending layout work finish before any geometry is measured.
        QApplication::processEvents();

        ActionPanel *panel = w.informationPanel();
        QWidget *column = w.findChild<QWidget *>(QStringLiteral("LeftColumn"));
        // The panel's bottom edge, translated into the column's coordinates, must not lie below
        // the column's own.
        QVERIFY(panel->mapTo(column, QPoint(0, panel->height())).y() <= column->height());
        QScrollArea *area = panel->findChild<QScrollArea *>();
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        // The client's price, on the last line, can be scrolled into view.
        QLabel *body = panel->body();
        // Scrolled to the end, the bottom of the text must fall inside the visible area. The width
        // check after it makes sure that lines wrap rather than run out sideways.
        QVERIFY(body->mapTo(area->viewport(), QPoint(0, body->height())).y() <= area->viewport()->height());
        QVERIFY(body->width() <= area->viewport()->width());
    }

    // The guide opens inside the program, whatever the desktop has; one window,
    // brought back by the next F1; a missing guide is said, not passed over.
    void helpCommand()
    {
        QTemporaryDir program;
        QVERIFY(program.isValid());
        AppContext context;
        context.folders.program = program.path() + QLatin1Char('/');
        srvMain w(context);
        // Prompts are counted on this local object and not on the fixture's, so its count starts
        // from zero.
        ScriptedPrompt prompt;
        // The program folder is still empty, so the guide cannot be found and exactly one error is
        // expected.
        w.action(Commands::Help)->trigger();
        QCOMPARE(prompt.calls().size(), 1);
        QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
        QCOMPARE(prompt.last().text,
            QStringLiteral("Упътването не може да бъде отворено:\r") + program.path() + QStringLiteral("/help.html"));

        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/help.html"), program.filePath("help.html")));
        w.action(Commands::Help)->trigger();
        auto *help = w.findChild<frmHelp *>(QStringLiteral("frmHelp"));
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QStringLiteral("Упътване за работа"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Главният прозорец")));
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        // Escape only hid the window, so the same pointer must become visible again, and the
        // search below must still find a single instance.
        w.action(Commands::Help)->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(w.findChildren<frmHelp *>().size(), 1);
        // Only the first attempt prompted; the later openings add nothing, and the desktop opener
        // was not used either.
        QCOMPARE(prompt.calls().size(), 1);
        QVERIFY(m_opened.isEmpty());
    }

    // The result is the sum times 1.2, rounded first to four decimals and then to cents.
    // 10.43745834 gives 12.524950008, then 12.5250, then 12.53, whereas rounding straight to cents
    // would give 12.52.
    void sumDDS_data()
    {
        QTest::addColumn<double>("endSum");
        QTest::addColumn<double>("sumDDS");
        QTest::newRow("round") << 100.0 << 120.0;
        // Together with the 12.535 row this rules out rounding halves to the even cent, which
        // would turn 12.525 into 12.52.
        QTest::newRow("half up at cents") << 10.4375 << 12.53; // 12,525 -> 12,53
        QTest::newRow("above half") << 10.4385 << 12.53;
        QTest::newRow("odd cent half goes up") << 10.4458333 << 12.54; // 12,535 -> 12,54
        QTest::newRow("below half at four decimals") << 10.43741 << 12.52; // 12,524892 -> 12,5249 -> 12,52
        QTest::newRow("half at four decimals") << 10.43745834 << 12.53; // 12,52495 -> 12,5250 -> 12,53
        // Halves move away from zero: -12.525 becomes -12.53, mirroring the positive row.
        QTest::newRow("negative") << -10.4375 << -12.53;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("ordinary") << 1234.56 << 1481.47;
    }

    void sumDDS()
    {
        QFETCH(double, endSum);
        QFETCH(double, sumDDS);
        // For doubles QCOMPARE allows a tiny relative difference, so binary noise passes while a
        // result one cent off fails.
        QCOMPARE(FactDataTable::sumDDS(endSum), sumDDS);
    }
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSrvMain)
#include "test_srvmain.moc"
