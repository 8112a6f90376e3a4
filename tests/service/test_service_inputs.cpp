/*
 * Opens a service window by name, pastes a text with control characters into one of its inputs and
 * compares what the input then holds. The data function lists pairs of window and field, and the
 * test function runs once for each pair, between init and cleanup. The helper open brings the
 * window to the state in which the input can be used; the test then finds the widget by its object
 * name, so the lists depend on the names the windows give their widgets.
 */
#include "Fixtures.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "service/frmNewServ.h"
#include "service/frmOtchet.h"
#include "service/frmServices.h"
#include "service/srTransact.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Every free-text input of the service windows takes a pasted text without its
// control characters.
class TestServiceInputs : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Bound to the fixture's database while the object is being built, so m_fx has to stay
    // declared before it.
    Database &m_db = m_fx.db();

    // The caller owns the returned window. A name that matches no branch falls through to
    // srTransact, so a further window needs its own branch before a data row can name it.
    std::unique_ptr<QWidget> open(const QString &window)
    {
        const QString folder = m_fx.root();
        if (window == QLatin1String("frmNewServ")) {
            ServiceContext context;
            context.db = &m_db;
            context.dataFolder = folder;
            context.programFolder = folder;
            context.documentsFolder = folder;
            auto w = std::make_unique<frmNewServ>(context);
            w->show();
            return w;
        }
        if (window == QLatin1String("frmServices")) {
            auto w = std::make_unique<frmServices>(m_db, folder);
            w->show();
            // Starts a new entry before the window is handed back, as the test insists on an input
            // that is visible and enabled.
            WindowFixture::control<QAction>(*w, "btnNew")->trigger();
            return w;
        }
        if (window == QLatin1String("frmOtchet")) {
            auto w = std::make_unique<frmOtchet>(m_db);
            w->prepare(ServiceOrder());
            w->show();
            return w;
        }
        auto w = std::make_unique<srTransact>(m_db, folder);
        w->show();
        w->openTransaction();
        return w;
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.init());
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 3 }, { QStringLiteral("Name"), QStringLiteral("Сервиз Юг") } });
        CurrentSettings::current() = CurrentSettings();
    }

    void cleanup() { m_fx.cleanup(); }

    void pasteIsCleaned_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        const QList<std::pair<const char *, QStringList>> fields {
            { "frmNewServ",
                { "eClName", "eClAdres", "eClPhone", "eMarka", "eModels", "eSerial", "eAks", "eDefect", "eNote" } },
            { "frmServices", { "eName", "eAddress", "eContact", "eMail" } },
            { "frmOtchet", { "eTrud", "eDefect", "eNote" } }, { "srTransact", { "eNotes" } }
        };
        for (const auto &[window, names] : fields) {
            for (const QString &name : names)
                QTest::addRow("%s %s", window, qPrintable(name)) << QString::fromLatin1(window) << name;
        }
    }

    void pasteIsCleaned()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        ScriptedPrompt prompt;
        const std::unique_ptr<QWidget> w = open(window);
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        QWidget *target = w->findChild<QWidget *>(field);
        QVERIFY(target);
        QVERIFY(target->isVisible() && target->isEnabled());
        QLineEdit *line = qobject_cast<QLineEdit *>(target);
        // A combo box is tested through its inner line edit. One that is not editable has none,
        // and the check for line or memo then fails.
        if (auto *box = qobject_cast<QComboBox *>(target))
            line = box->lineEdit();
        auto *memo = qobject_cast<QPlainTextEdit *>(target);
        QVERIFY(line || memo);
        QWidget *input = line ? static_cast<QWidget *>(line) : memo;
        input->setFocus();
        // With the old content selected, the paste replaces it and the comparison sees the pasted
        // text alone.
        if (line)
            line->selectAll();
        else
            memo->selectAll();

        // The literal is split because a hex escape swallows the hex digits that follow: \x013
        // would be one character, not \x01 and a 3. The two control characters must go and the tab
        // must stay, which leaves 1234, a tab and 5.
        QGuiApplication::clipboard()->setText(QStringLiteral("12\x01"
                                                             "3\x1b"
                                                             "4\t5"));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line ? line->text() : memo->toPlainText(), QStringLiteral("1234\t5"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(TestServiceInputs)
#include "test_service_inputs.moc"
