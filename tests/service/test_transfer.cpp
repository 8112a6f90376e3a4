/*
 * Drives the service register window through a transfer of an order to another service and the
 * printing of the protocol that goes with it. Before each test the fixture database is filled with
 * three services and five orders, the settings are reset and the clock is stopped. A test builds
 * the window from a context whose callbacks record what the register asks for, makes one order
 * current and then uses the panel, the actions or direct calls. Results are read back from the
 * order's row, the recorded starts of the printing program, the prompts and the written protocol.
 * The last test runs the real printing program and reads its PDF.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "documents/PrintDispatch.h"
#include "grid/GridView.h"
#include "service/ExportProtocol.h"
#include "service/OrderRegister.h"
#include "service/ServiceOrder.h"
#include "service/frmServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The clock is stopped on this day, so the date on the protocol can be compared as the fixed text
// 16.12.2026.
const QDate today(2026, 12, 16);
const QString shopName = QStringLiteral("Сервиз Велмора");

using Fixtures::writeFile;

// Decodes the bytes as UTF-8, so the Cyrillic texts can be compared and searched as strings.
QString readFile(const QString &path)
{
    return QString::fromUtf8(Fixtures::readFile(path));
}

} // namespace

// Sending an order that came back unrepaired to another service, and the
// protocol that goes with the device.
class TestTransfer : public QObject {
    Q_OBJECT

private:
    // A stand-in printhtml: the fixture's starter records its starts.
    WindowFixture m_fx;
    // Bound while the test object is constructed, before init() has run. It must stay declared
    // after m_fx, because members are initialised in the order of their declaration.
    Database &m_db = m_fx.db();
    QList<bool> m_mainCommands; // what the register asked of the main window
    qlonglong m_servicesAnswer = -1;
    int m_servicesOpened = 0;

    // Builds what the register needs from its surroundings. An empty program folder means the
    // fixture's own; the PDF test passes the real one. The callbacks capture this object, so the
    // context serves only windows that live within a test.
    ServiceContext context(const QString &program = QString())
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = program.isEmpty() ? m_fx.program() : program;
        ctx.enableMainCommands = [this](bool enabled) { m_mainCommands << enabled; };
        // Counts the call and reads the answer at that moment, so a test may set m_servicesAnswer
        // after the window has been built.
        ctx.openServices = [this] {
            ++m_servicesOpened;
            return m_servicesAnswer;
        };
        return ctx;
    }

    // A shown register listing every order, with `order` current, whose prints
    // are recorded instead of made.
    void open(frmServ &w, qlonglong order)
    {
        // Set before anything else, so that no later step can reach a real printing program.
        w.setPrintDispatch(m_fx.dispatch());
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.toggleSearch();
        // The order is reached as a user would reach it, by searching for its number. The search
        // is toggled before and after, and the comparison at the end proves that the wanted row is
        // current before the test goes on.
        WindowFixture::control<QLineEdit>(w, "eSearch")->setText(QString::number(order));
        w.search();
        w.toggleSearch();
        QCOMPARE(w.grid()->currentKey().toLongLong(), order);
    }

    template <typename T> static T *child(const QWidget &w, const char *name)
    {
        return WindowFixture::control<T>(w, name);
    }

    static QAction *action(const frmServ &w, const char *name) { return child<QAction>(w, name); }

    // Inserts an order whose texts and sums are the same for each id; the arguments vary only what
    // the commands depend on. A ready order gets 2.12.2026 as its ReadyDate, one still in repair
    // gets null. The ampersand in por_note is there to show whether the protocol escapes it.
    void addOrder(qlonglong id, bool ready, bool payed, const QVariant &status, qlonglong service)
    {
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), id }, { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("PorDate"), QDate(2026, 11, 20) },
                { QStringLiteral("ReadyDate"), ready ? QVariant(QDate(2026, 12, 2)) : QVariant() },
                { QStringLiteral("ready"), ready }, { QStringLiteral("payed"), payed },
                { QStringLiteral("status"), status }, { QStringLiteral("idService"), service },
                { QStringLiteral("Art"), QStringLiteral("LG K10") },
                { QStringLiteral("Serial"), QStringLiteral("SN-0042") },
                { QStringLiteral("Aks"), QStringLiteral("без батерия") },
                { QStringLiteral("Defect"), QStringLiteral("не зарежда") },
                { QStringLiteral("por_note"), QStringLiteral("драскотини & пукнат капак") },
                { QStringLiteral("Trud"), QStringLiteral("платката е изгоряла") }, { QStringLiteral("Suma"), 40.0 },
                { QStringLiteral("sumServ"), 25.0 } });
    }

    // Reads the order straight from the database, past the window and its grid. Tests pick values
    // by position, 0 for idService and 1 for ready, so new columns belong at the end. An id that
    // isn't there gives an empty list.
    QVariantList stored(qlonglong id)
    {
        Statement st = m_db.prepare(
            QStringLiteral("SELECT idService, ready, status, ReadyDate, Trud, Suma, sumServ, payed FROM serv_orders "
                           "WHERE idPor = ?"));
        st.bindAll({ id });
        QVariantList row;
        if (st.step()) {
            row << st.integer(0) << st.integer(1) << st.integer(2) << st.date(3) << st.text(4) << st.real(5)
                << st.real(6) << st.integer(7);
        }
        return row;
    }

    // The protocol as written to the work folder under the template's name. It is read anew on
    // each call, so call it after the print that is being checked.
    QString printedProtocol() const { return readFile(m_fx.work() + ExportProtocol::templateName); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every case
    // starts from the same rows, settings and time.
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate(QStringLiteral("serv_export.html"), ExportProtocol::templateName));
        // The ids don't follow the alphabet: by name the order is 3, 5, 2. A list sorted by id
        // would therefore fail the panel test.
        for (const auto &[id, name] :
            { std::pair { 2, "Юг Сервиз" }, std::pair { 3, "Адаптер ООД" }, std::pair { 5, "Електрон" } })
            m_db.insert(QStringLiteral("Services"),
                { { QStringLiteral("id"), id }, { QStringLiteral("Name"), QString::fromUtf8(name) } });
        addOrder(1, true, false, 1, 2); // repaired
        addOrder(2, true, false, 2, 2); // repair refused
        addOrder(3, true, false, 3, 5); // beyond repair
        addOrder(4, false, false, {}, 0); // own service, in repair
        addOrder(5, true, true, 2, 2); // refused and handed back: paid

        // The settings are one shared object, so they are put back to their defaults first and
        // nothing set by an earlier test remains.
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = shopName;
        CurrentSettings::current().eAdres = QStringLiteral("гр. Плевен, ул. Дунав 1");
        Clock::set(QDateTime(today, QTime(11, 15)));
        // Qt Test uses one object for all the tests, so the recorders keep their contents until
        // they are emptied here.
        m_mainCommands.clear();
        m_servicesAnswer = -1;
        m_servicesOpened = 0;
    }

    // Also runs after a failed test. The clock is shared by the whole process and has to be
    // released here.
    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    // The two commands depend on different things. In these rows a transfer needs a ready order
    // with status 2 or 3, paid or not, while the protocol needs an unpaid order at a service other
    // than 0. Order 1 thus allows just the protocol, and order 5 just the transfer.
    void commandsFollowTheOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("protocol");
        QTest::newRow("repaired") << 1 << false << true;
        QTest::newRow("refused") << 2 << true << true;
        QTest::newRow("beyond repair") << 3 << true << true;
        QTest::newRow("own service") << 4 << false << false;
        QTest::newRow("paid") << 5 << true << false;
    }

    void commandsFollowTheOrder()
    {
        QFETCH(int, order);
        QFETCH(bool, transfer);
        QFETCH(bool, protocol);
        frmServ w(context());
        open(w, order);
        QCOMPARE(action(w, "btnTransfer")->isEnabled(), transfer);
        QCOMPARE(action(w, "btnExportProtocol")->isEnabled(), protocol);

        // A repaired order stays where it is whatever asks for the panel.
        w.openTransfer();
        // openTransfer() is called directly, past the disabled action, so it has to check the
        // order itself. On the rows that refuse, closeTransfer() then runs with no panel open.
        QCOMPARE(w.isTransferOpen(), transfer);
        w.closeTransfer();
    }

    // Opens the panel twice and cancels it in two ways, by Escape and by its close button. Each
    // time the register has to be unlocked and the stored order left as it was.
    void panelLocksTheRegisterAndCancelChangesNothing()
    {
        frmServ w(context());
        open(w, 2);
        action(w, "btnTransfer")->trigger();
        QVERIFY(w.isTransferOpen());

        // Every service, in alphabetical order, the first one chosen and focused.
        auto *choice = child<QComboBox>(w, "cmbOtherService");
        QStringList names;
        for (int i = 0; i < choice->count(); ++i)
            names << choice->itemText(i);
        QCOMPARE(names,
            (QStringList { QStringLiteral("Адаптер ООД"), QStringLiteral("Електрон"), QStringLiteral("Собствен сервиз"),
                QStringLiteral("Юг Сервиз") }));
        // The choice doesn't start from the order's present service: order 2 is at Юг Сервиз,
        // which stands at index 3, yet index 0 is chosen.
        QCOMPARE(choice->currentIndex(), 0);
        QCOMPARE(choice->maxVisibleItems(), 12);
        QVERIFY(!choice->isEditable());
        // Focus may arrive only after pending window events have been handled, so this waits for
        // it instead of checking once.
        QTRY_VERIFY(choice->hasFocus());

        QVERIFY(!child<QToolBar>(w, "ToolBar")->isEnabled());
        QVERIFY(!action(w, "btnExit")->isEnabled());
        QVERIFY(!action(w, "btnSearch")->isEnabled());
        QVERIFY(!child<QWidget>(w, "FilterBar")->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        // One entry, so the main window's commands were switched off exactly once.
        QCOMPARE(m_mainCommands, QList<bool> { false });
        // The panel is answered before the register closes.
        QVERIFY(!w.close());

        QTest::keyClick(choice, Qt::Key_Escape);
        QVERIFY(!w.isTransferOpen());
        QVERIFY(child<QToolBar>(w, "ToolBar")->isEnabled());
        QVERIFY(action(w, "btnExit")->isEnabled());
        QVERIFY(child<QWidget>(w, "FilterBar")->isEnabled());
        QVERIFY(w.grid()->isEnabled());
        // The refused close() above added no entry; the list holds one lock and one unlock.
        QCOMPARE(m_mainCommands, (QList<bool> { false, true }));
        QCOMPARE(stored(2).value(0).toLongLong(), 2);
        QVERIFY(m_fx.starts().isEmpty());

        // The panel's own close button cancels as well.
        w.openTransfer();
        QTest::mouseClick(child<QToolButton>(w, "btnCloseTransfer"), Qt::LeftButton);
        QVERIFY(!w.isTransferOpen());
        // The list was not emptied between the two openings, so it shows both pairs in order.
        QCOMPARE(m_mainCommands, (QList<bool> { false, true, false, true }));
        QCOMPARE(stored(2).value(1).toInt(), 1);
    }

    // Follows order 2 from service 2 to service 5 through everything the transfer touches: the
    // stored row, the grid, the commands, the printed protocol and the filter. Return in the list
    // confirms here; the next test uses the button.
    void transferReassignsAndPrintsTheProtocol()
    {
        frmServ w(context());
        open(w, 2);
        w.openTransfer();
        auto *choice = child<QComboBox>(w, "cmbOtherService");
        // Chosen by name, because the position depends on the sorting.
        choice->setCurrentIndex(choice->findText(QStringLiteral("Електрон")));
        QTest::keyClick(choice, Qt::Key_Return);
        QVERIFY(!w.isTransferOpen());

        // In the new service again and not ready; what the report stored stays.
        QCOMPARE(stored(2),
            (QVariantList { 5, 0, 0, QDate(2026, 12, 2), QStringLiteral("платката е изгоряла"), 40.0, 25.0, 0 }));
        // The transfer is no payment: the order's sums stay in its row and the table of payments
        // remains empty.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM Payments")).toInt(), 0);
        // The row shows it at once, where it stood.
        QCOMPARE(w.grid()->currentKey().toLongLong(), 2);
        QCOMPARE(w.grid()->currentValue(QStringLiteral("ready")).toBool(), false);
        QCOMPARE(w.grid()->currentValue(QStringLiteral("status")).toInt(), 0);
        // An order that isn't ready can be reported again, and for the same reason can't be
        // transferred again until that is done.
        QVERIFY(w.commandEnabled(RegisterCommand::Report));
        QVERIFY(!action(w, "btnTransfer")->isEnabled());
        QVERIFY(action(w, "btnExportProtocol")->isEnabled());

        // The protocol goes with the device, through the print dialog.
        QCOMPARE(m_fx.starts().size(), 1);
        QVERIFY(m_fx.starts()[0].contains(QStringLiteral("dialog=1")));
        // A copy of its own, the same as the one kept under the template's name.
        const QString handed = m_fx.starts()[0].value(0);
        QVERIFY2(handed.startsWith(QStringLiteral("file=") + m_fx.work() + PrintDispatch::workingCopyPrefix),
            qPrintable(handed));
        // The argument begins with "file=", which is 5 characters, so mid(5) leaves the path.
        QCOMPARE(readFile(handed.mid(5)), printedProtocol());
        const QString protocol = printedProtocol();
        QVERIFY2(protocol.contains(QStringLiteral("<b>Електрон</b>")), qPrintable(protocol));
        // These come from different places: the order's number and PorDate from its row, today's
        // date from the stopped clock, and the note from the row with its ampersand escaped for
        // HTML.
        QVERIFY(protocol.contains(QStringLiteral("№ 2 от 20.11.2026")));
        QVERIFY(protocol.contains(QStringLiteral("<b>16.12.2026</b>")));
        QVERIFY(protocol.contains(QStringLiteral("драскотини &amp; пукнат капак")));
        QCOMPARE(m_fx.prompt()->texts(), QStringList());

        // Listed again among the orders not reported yet.
        w.setFilter(OrderRegister::Filter::NotReported);
        // The filter is applied by refresh(). setCurrentKey() then answers whether order 2 is in
        // the new list.
        w.refresh();
        QVERIFY(w.grid()->setCurrentKey(2));
    }

    // The own service is stored as idService 0. The protocol command is off once the order is
    // there, yet the transfer itself still prints one protocol, so the printing must not depend on
    // that command being enabled.
    void transferToTheOwnService()
    {
        frmServ w(context());
        open(w, 3);
        w.openTransfer();
        auto *choice = child<QComboBox>(w, "cmbOtherService");
        choice->setCurrentIndex(choice->findText(QStringLiteral("Собствен сервиз")));
        QTest::mouseClick(child<QPushButton>(w, "btnTransferYes"), Qt::LeftButton);

        QCOMPARE(stored(3).value(0).toLongLong(), 0);
        QVERIFY(!action(w, "btnExportProtocol")->isEnabled());
        // The protocol printed right after names that row.
        QCOMPARE(m_fx.starts().size(), 1);
        QVERIFY(printedProtocol().contains(QStringLiteral("<b>Собствен сервиз</b>")));
    }

    // The new service is inserted while the panel is already open, so it can appear only if the
    // list is read again after the button. It sorts second, after Адаптер ООД, hence index 1, and
    // it is chosen because the callback answered 6.
    void servicesButtonSelectsTheServiceLeftCurrent()
    {
        frmServ w(context());
        open(w, 2);
        w.openTransfer();
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 6 }, { QStringLiteral("Name"), QStringLiteral("Бета Сервиз") } });
        m_servicesAnswer = 6;
        QTest::mouseClick(child<QToolButton>(w, "btnServices"), Qt::LeftButton);
        QCOMPARE(m_servicesOpened, 1);
        auto *choice = child<QComboBox>(w, "cmbOtherService");
        QCOMPARE(choice->currentText(), QStringLiteral("Бета Сервиз"));
        QCOMPARE(choice->itemText(1), QStringLiteral("Бета Сервиз"));
        QTRY_VERIFY(choice->hasFocus());
        QVERIFY(w.isTransferOpen());
    }

    // The trigger aborts each UPDATE of serv_orders but leaves reading alone, so the window opens
    // normally and just the store fails. The panel closes, the register is unlocked, and the
    // protocol names service 2, which the row still holds.
    void failedStoreLeavesTheOrderAndStillPrints()
    {
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON serv_orders "
                                 "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
        // Taken before the attempt, so that the whole row can be compared and not just the
        // service.
        const QVariantList before = stored(2);
        frmServ w(context());
        open(w, 2);
        w.openTransfer();
        auto *choice = child<QComboBox>(w, "cmbOtherService");
        choice->setCurrentIndex(choice->findText(QStringLiteral("Електрон")));
        QTest::mouseClick(child<QPushButton>(w, "btnTransferYes"), Qt::LeftButton);

        QVERIFY(!w.isTransferOpen());
        QCOMPARE(stored(2), before);
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QVERIFY(w.grid()->isEnabled());
        // The protocol of the order as it stands.
        QCOMPARE(m_fx.starts().size(), 1);
        QVERIFY(printedProtocol().contains(QStringLiteral("<b>Юг Сервиз</b>")));
    }

    void protocolRefusals_data()
    {
        QTest::addColumn<QByteArray>("templateText"); // empty: no template at all
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("no template") << QByteArray() << QStringLiteral("Грешка")
                                     << QStringLiteral("Не е намерен файла за протокола");
        // The shop name is set in the settings by init(); what is lacking is a place for it in
        // this template, which has just two other variables. The message is compared exactly, with
        // its single carriage return.
        QTest::newRow("no shop name") << QByteArray("<html><body>%otherservice %nomer</body></html>")
                                      << QStringLiteral("Съобщение")
                                      << QStringLiteral("Не е намерена променливата за името на сервиза!\r"
                                                        "Не можете да отпечатате сервизна карта");
    }

    void protocolRefusals()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        // init() has put a good template there. It is removed first, so that the row with empty
        // text runs without one.
        QFile::remove(m_fx.data() + ExportProtocol::templateName);
        if (!templateText.isEmpty())
            QVERIFY(writeFile(m_fx.data() + ExportProtocol::templateName, templateText));
        frmServ w(context());
        open(w, 3);
        // Order 3 is unpaid and at service 5, so the action is enabled and the refusal comes from
        // the template alone.
        action(w, "btnExportProtocol")->trigger();
        QCOMPARE(m_fx.prompt()->texts(), QStringList { message });
        QCOMPARE(m_fx.prompt()->last().caption, caption);
        QVERIFY(m_fx.starts().isEmpty());
    }

    // Empties the list after an order has been current and calls printProtocol() directly. With no
    // row it has to return without a start and without a message.
    void protocolOnEmptyListDoesNothing()
    {
        frmServ w(context());
        open(w, 3);
        w.limitToNoRows();
        w.printProtocol();
        QVERIFY(m_fx.starts().isEmpty());
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
    }

    void printedProtocolReadBack()
    {
        // The real printing program, with the dialog answered by a PDF file.
        const QString program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
        // A build without the printing program skips this test instead of failing it.
        if (!QFile::exists(program + PrintDispatch::programName))
            QSKIP("this build has no printhtml");
        const QString pdf = m_fx.root() + QStringLiteral("протокол 3.pdf");
        // With any earlier file gone, the check after printing proves that this run made the PDF.
        QFile::remove(pdf);
        QString output;
        const PrintDispatch::Starter run = PrintDispatch::waitingStarter(240000, &output);
        PrintDispatch dispatch(program, m_fx.work());
        // Works on its own copy of the arguments: it drops the one that asks for the dialog, which
        // nobody would answer here, and names the PDF as the printer. The lambda holds references
        // to locals, so these must outlive the window that prints.
        dispatch.setStarter([&](const QString &printhtml, QStringList arguments) {
            arguments.removeAll(QStringLiteral("dialog=1"));
            arguments << QStringLiteral("printername=") + pdf;
            return run(printhtml, arguments);
        });
        frmServ w(context(program));
        // The window is prepared by hand because open() would install the recording dispatch in
        // place of this one.
        w.setPrintDispatch(dispatch);
        w.show();
        w.toggleSearch();
        WindowFixture::control<QLineEdit>(w, "eSearch")->setText(QStringLiteral("3"));
        w.search();
        w.printProtocol();

        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        QProcess reader;
        // The final "-" sends the text to standard output, and -layout keeps the words of a
        // printed line together, which the searches below rely on. If the tool can't be started,
        // waitForFinished() returns false and the test fails.
        reader.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(reader.waitForFinished(60000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        QVERIFY2(text.contains(shopName), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Дата: 16.12.2026")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("№ 3 от 20.11.2026")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Електрон")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SN-0042")), qPrintable(text));
        // The note reads with a plain ampersand again, so the escaping seen in the HTML was undone
        // on the page.
        QVERIFY2(text.contains(QStringLiteral("драскотини & пукнат капак")), qPrintable(text));
        // None of the order's texts contains a percent sign, so one found here would be a template
        // variable left unfilled.
        QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
    }
};

// Starts a full QApplication, which the register's widgets need.
QTEST_MAIN(TestTransfer)
#include "test_transfer.moc"
