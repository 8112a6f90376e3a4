// The service order register inside the main window: every way of closing it
// leaves the main window's commands working, the register can be opened again
// and the commands that go through it run; and it fits a 1024-pixel screen.
#include "Fixtures.h"
#include "app/ActionPanel.h"
#include "app/Commands.h"
#include "app/RegisterRoute.h"
#include "app/srvMain.h"
#include "common/Clock.h"
#include "service/frmServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {

enum class Way { ExitButton, CloseBox, CtrlF4 };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestRegisterRoute : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    static int frames(srvMain &w) { return int(w.mdiArea()->subWindowList().size()); }

    void wire(srvMain &w)
    {
        w.setServiceRegister([this, &w]() -> RegisterWindow * {
            ServiceContext ctx;
            ctx.db = &m_db;
            ctx.setInformation = [&w](const QString &html, std::function<QString(const QString &)> details) {
                w.setInformation(html, std::move(details));
            };
            ctx.showInformation = [&w](bool visible) { w.showInformation(visible); };
            ctx.enableMainCommands = [&w](bool enabled) { w.setCommandsEnabled(enabled); };
            return new frmServ(ctx);
        });
    }

    static frmServ *shown(srvMain &w)
    {
        QMdiSubWindow *frame = w.mdiArea()->activeSubWindow();
        return frame ? qobject_cast<frmServ *>(frame->widget()) : nullptr;
    }

    static void closeRegister(srvMain &w, Way way)
    {
        frmServ *reg = shown(w);
        QVERIFY(reg);
        switch (way) {
        case Way::ExitButton:
            WindowFixture::control<QAction>(*reg, "btnExit")->trigger();
            break;
        case Way::CloseBox:
            w.mdiArea()->activeSubWindow()->close();
            break;
        case Way::CtrlF4: {
            // As the keyboard sends it: to the active window, the focus in the list.
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QWidget *grid = reg->findChild<QWidget *>(QStringLiteral("cxGrid"));
            grid->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_F4, Qt::ControlModifier);
            break;
        }
        }
        QTRY_COMPARE(frames(w), 0);
        QVERIFY(!w.serviceRegister()->current());
        QVERIFY(!w.informationPanel()->isVisible());
    }

    // Whatever modal window a command opens is closed as the operator would.
    static void dismissNextDialog(bool *seen)
    {
        QTimer::singleShot(0, qApp, [seen] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                *seen = true;
                dialog->reject();
            }
        });
    }

private slots:
    void init()
    {
        Clock::set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = QStringLiteral("Техномаг");
        QVERIFY(m_fx.init());
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), 7 }, { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("PorDate"), QDate(2026, 12, 10) }, { QStringLiteral("ready"), false },
                { QStringLiteral("payed"), false }, { QStringLiteral("idService"), 0 },
                { QStringLiteral("Defect"), QStringLiteral("Не включва") } });
    }

    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    void everyWayOfClosing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("its own \"Изход \"") << Way::ExitButton;
        QTest::newRow("the frame's close box") << Way::CloseBox;
        QTest::newRow("Ctrl+F4") << Way::CtrlF4;
    }

    void everyWayOfClosing()
    {
        QFETCH(Way, way);
        srvMain w;
        w.setAskBeforeClosing(false);
        wire(w);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));

        w.runCommand(Commands::OrderRegister);
        QCOMPARE(frames(w), 1);
        QVERIFY(w.informationPanel()->isVisible());
        closeRegister(w, way);
        if (QTest::currentTestFailed())
            return;

        // "Отчет готова поръчка" opens it again on the orders not reported.
        w.runCommand(Commands::Report);
        QCOMPARE(frames(w), 1);
        QVERIFY(shown(w));
        QCOMPARE(shown(w)->findChild<QComboBox *>(QStringLiteral("cmbFilter"))->currentIndex(), 4);
        QCOMPARE(shown(w)->currentOrder()->idPor, 7);
        // With an order to report, the command now opens the report for it.
        bool reportShown = false;
        dismissNextDialog(&reportShown);
        w.runCommand(Commands::Report);
        QVERIFY(reportShown);
        closeRegister(w, way);
        if (QTest::currentTestFailed())
            return;

        // "Нова сервизна поръчка" takes its intake through a register of its own, gone again after.
        bool intakeShown = false;
        dismissNextDialog(&intakeShown);
        w.runCommand(Commands::NewOrder);
        QVERIFY(intakeShown);
        QCOMPARE(frames(w), 0);

        w.runCommand(Commands::OrderRegister);
        QCOMPARE(frames(w), 1);
        QVERIFY(w.serviceRegister()->current());
        closeRegister(w, way);
        if (QTest::currentTestFailed())
            return;
        // Closing the program with no register open is as quiet as with one.
        QVERIFY(w.close());
    }

    // The register that is open takes the intake itself, and stays.
    void intakeWithTheRegisterOpen()
    {
        srvMain w;
        w.setAskBeforeClosing(false);
        wire(w);
        w.show();
        w.runCommand(Commands::OrderRegister);
        bool intakeShown = false;
        dismissNextDialog(&intakeShown);
        w.runCommand(Commands::NewOrder);
        QVERIFY(intakeShown);
        QCOMPARE(frames(w), 1);
        closeRegister(w, Way::ExitButton);
    }

    // On a screen 1024 pixels wide every command of the tool bar is on it
    // (none in an overflow menu) and the filter bar is whole.
    void fitsA1024PixelScreen()
    {
        srvMain w;
        w.setAskBeforeClosing(false);
        wire(w);
        w.resize(1024, 740);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.runCommand(Commands::OrderRegister);
        frmServ *reg = shown(w);
        QVERIFY(reg);
        QApplication::processEvents();

        auto *bar = reg->findChild<QToolBar *>(QStringLiteral("ToolBar"));
        for (QAction *a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            QWidget *button = bar->widgetForAction(a);
            QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
            QVERIFY2(button->mapTo(reg, QPoint(button->width(), 0)).x() <= reg->width(), qPrintable(a->text()));
        }
        for (const char *name : { "btnRefresh", "dtTo", "dtFrom", "cmbFilter" }) {
            auto *control = reg->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(control->isVisible(), name);
            QVERIFY2(control->width() >= control->minimumSizeHint().width(), name);
            QVERIFY2(control->mapTo(reg, QPoint(control->width(), 0)).x() <= reg->width(), name);
        }
        auto *refresh = reg->findChild<QPushButton *>(QStringLiteral("btnRefresh"));
        QVERIFY(refresh->width() >= refresh->sizeHint().width());
    }
};

QTEST_MAIN(TestRegisterRoute)
#include "test_register_route.moc"
