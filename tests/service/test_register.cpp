/*
 * Tests the order register against a database filled with six known orders, partly through its
 * queries and rules alone and partly through the register window and its controls. init() fixes
 * the clock, resets the settings and stores the orders before each data row, and cleanup() clears
 * the fixture and the clock afterwards. Windows get their database and information callback from
 * context(), and listed() turns a grid into sorted order numbers to compare. Expected ids and sums
 * derive from the orders in init(), so a change there reaches the values further down.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "documents/PrintDispatch.h"
#include "grid/GridView.h"
#include "service/Catalogue.h"
#include "service/OrderRegister.h"
#include "service/ServiceCard.h"
#include "service/frmNewServ.h"
#include "service/frmServ.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// One order to store; a ready or pay date left out stays invalid and is written as NULL.
struct Order {
    int id;
    const char *client;
    QDate porDate;
    bool ready;
    bool payed;
    QVariant status;
    int idService;
    QDate readyDate = {};
    QDate payDate = {};
};

} // namespace

class TestRegister : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Members are initialised in the order declared, so m_fx must stay above this reference taken
    // from it.
    Database &m_db = m_fx.db();
    // Holds the last text a window sent through the callback in context(). init() does not clear
    // it, so a text from an earlier row remains until another window reports one.
    QString m_information;

    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.setInformation = [this](const QString &html, auto) { m_information = html; };
        return ctx;
    }

    // Reads the raw idPor values and sorts them, so comparisons hold whatever order the grid shows
    // its rows in.
    static QList<qlonglong> listed(const GridView *grid)
    {
        QList<qlonglong> ids;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            ids << grid->gridModel()->rawValue(r, QStringLiteral("idPor")).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private slots:
    void init()
    {
        // Everything that depends on today is measured from this day: the window's period starts
        // as 1 to 15 December, and later dates count as the future.
        Clock::set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = QStringLiteral("Техномаг");
        QVERIFY(m_fx.init());
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 2 }, { QStringLiteral("Name"), QStringLiteral("Сервиз Север") } });
        // The intake dates sit at the edges of that period: order 1 is the day before its start,
        // order 2 on it, order 3 on its last day and order 4 the day after. Numbers 12 and 120
        // share a beginning, and the names include an apostrophe and Latin letters, which matter
        // to the search rows.
        const QList<Order> orders = {
            { 1, "Иван Петров", QDate(2026, 11, 30), false, false, {}, 0 },
            { 2, "Мария О'Нийл", QDate(2026, 12, 1), false, false, {}, 2 },
            { 3, "Петър Иванов", QDate(2026, 12, 15), true, false, 1, 0, QDate(2026, 12, 15) },
            { 4, "Стоян Ивков", QDate(2026, 12, 16), true, true, 2, 2, QDate(2026, 12, 16), QDate(2026, 12, 16) },
            { 12, "Georgi Ivanov", QDate(2026, 12, 10), true, false, 3, 2, QDate(2026, 12, 12) },
            { 120, "Ани Иванова", QDate(2026, 12, 10), false, false, {}, 0 },
        };
        for (const Order &o : orders) {
            // Suma is 10.5 times the number, so a total depends on which orders went into it;
            // order 3 gets 31.50, the price expected in informationText().
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), o.id }, { QStringLiteral("ClientNames"), QString::fromUtf8(o.client) },
                    { QStringLiteral("PorDate"), o.porDate },
                    { QStringLiteral("ReadyDate"), o.readyDate.isValid() ? QVariant(o.readyDate) : QVariant() },
                    { QStringLiteral("PayDate"), o.payDate.isValid() ? QVariant(o.payDate) : QVariant() },
                    { QStringLiteral("ready"), o.ready }, { QStringLiteral("payed"), o.payed },
                    { QStringLiteral("status"), o.status }, { QStringLiteral("idService"), o.idService },
                    { QStringLiteral("Suma"), 10.5 * o.id },
                    { QStringLiteral("Defect"), QStringLiteral("Не включва") } });
        }
    }

    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    void filters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<qlonglong>>("ids");
        // Orders 3, 4 and 12 are ready, but 4 is paid and drops out. This filter takes no period,
        // so invalid dates are passed.
        QTest::newRow("ready, not handed over") << 0 << QDate() << QDate() << QList<qlonglong> { 3, 12 };
        QTest::newRow("taken in, both ends included")
            << 1 << QDate(2026, 12, 1) << QDate(2026, 12, 15) << QList<qlonglong> { 2, 3, 12, 120 };
        // Goes by the ready date, not the intake date: order 12 became ready on the first day,
        // order 3 on the last, and order 4 a day too late.
        QTest::newRow("ready in period") << 2 << QDate(2026, 12, 12) << QDate(2026, 12, 15)
                                         << QList<qlonglong> { 3, 12 };
        QTest::newRow("handed over in period")
            << 3 << QDate(2026, 12, 1) << QDate(2026, 12, 16) << QList<qlonglong> { 4 };
        QTest::newRow("not reported") << 4 << QDate() << QDate() << QList<qlonglong> { 1, 2, 120 };
    }

    void filters()
    {
        QFETCH(int, filter);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<qlonglong>, ids);
        GridView grid;
        grid.setColumns(OrderRegister::columns());
        // The rows give the filter as a number, so these results also depend on the order of the
        // enum.
        grid.setRows(OrderRegister::byFilter(m_db, OrderRegister::Filter(filter), from, to));
        QCOMPARE(listed(&grid), ids);
    }

    void windowRefreshTitleAndDateRules()
    {
        frmServ w(context());
        auto *from = w.findChild<QDateEdit *>(QStringLiteral("dtFrom"));
        auto *to = w.findChild<QDateEdit *>(QStringLiteral("dtTo"));
        auto *refresh = w.findChild<QPushButton *>(QStringLiteral("btnRefresh"));
        // A new window starts with the period from the first of the month to today, and its list
        // is loaded without a call to refresh().
        QCOMPARE(from->date(), QDate(2026, 12, 1));
        QCOMPARE(to->date(), QDate(2026, 12, 15));
        QCOMPARE(listed(w.grid()), (QList<qlonglong> { 3, 12 }));
        QCOMPARE(w.title(), QStringLiteral("Техномаг - Готовите поръчки, неиздадени към клиенти"));
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!from->isEnabled());

        w.setFilter(OrderRegister::Filter::TakenInForPeriod);
        QVERIFY(refresh->isEnabled());
        QVERIFY(from->isEnabled());
        from->setDate(QDate(2026, 12, 20)); // after the second: snaps back
        QCOMPARE(from->date(), QDate(2026, 12, 15));
        to->setDate(QDate(2027, 1, 5)); // in the future: today
        QCOMPARE(to->date(), QDate(2026, 12, 15));
        // The snap above left both ends on 15 December; the start is moved back so that the period
        // covers orders 2, 3, 12 and 120.
        from->setDate(QDate(2026, 12, 1));
        w.refresh();
        QCOMPARE(listed(w.grid()), (QList<qlonglong> { 2, 3, 12, 120 }));
        QCOMPARE(
            w.title(), QStringLiteral("Техномаг - Приети сервизни поръчки за период за периода 01.12.2026-15.12.2026"));
        // Footer sums follow the list.
        const int suma = w.grid()->gridModel()->columnOf(QStringLiteral("Suma"));
        // The listed numbers add up to 137, so the footer has to show 1438.5.
        QCOMPARE(w.grid()->gridModel()->total(suma).toDouble(), 10.5 * (2 + 3 + 12 + 120));
    }

    void search_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qlonglong>>("ids");
        QTest::addColumn<QString>("title");
        // Way 0 asks for a beginning, and 120 begins with 12 too, yet only 12 is expected: an
        // order number is matched whole.
        QTest::newRow("number, exactly") << int(OrderRegister::SearchField::OrderNumber) << 0 << "12"
                                         << QList<qlonglong> { 12 } << "Техномаг - Номер на поръчка започва с \"12\"";
        // Case is ignored for Cyrillic as well. Ивков in order 4 lacks the full text, and order 12
        // is spelled in Latin letters.
        QTest::newRow("contains, other case")
            << int(OrderRegister::SearchField::ClientName) << 1 << "ИВАН" << QList<qlonglong> { 1, 3, 120 }
            << "Техномаг - Име на клиент съдържа \"ИВАН\"";
        QTest::newRow("starts with") << int(OrderRegister::SearchField::ClientName) << 0 << "иван"
                                     << QList<qlonglong> { 1 } << "Техномаг - Име на клиент започва с \"иван\"";
        QTest::newRow("apostrophe") << int(OrderRegister::SearchField::ClientName) << 1 << "о'н"
                                    << QList<qlonglong> { 2 } << "Техномаг - Име на клиент съдържа \"о'н\"";
        // Taken as wildcards, * and % would match the names with ва in them; taken literally, the
        // text occurs in no name.
        QTest::newRow("wildcards are literal") << int(OrderRegister::SearchField::ClientName) << 1 << "*ва%"
                                               << QList<qlonglong> {} << "Техномаг - Име на клиент съдържа \"*ва%\"";
    }

    void search()
    {
        QFETCH(int, field);
        QFETCH(int, way);
        QFETCH(QString, text);
        QFETCH(QList<qlonglong>, ids);
        QFETCH(QString, title);
        frmServ w(context());
        w.toggleSearch();
        QVERIFY(!WindowFixture::control<QWidget>(w, "FilterBar")->isEnabled());
        // Field before text: the choice decides which characters and how many the box takes, as
        // searchRefusals() shows. The index in the list equals the enum value.
        WindowFixture::control<QComboBox>(w, "cmbField")->setCurrentIndex(field);
        WindowFixture::control<QComboBox>(w, "cmbWay")->setCurrentIndex(way);
        WindowFixture::control<QLineEdit>(w, "eSearch")->setText(text);
        w.search();
        QCOMPARE(listed(w.grid()), ids);
        QCOMPARE(w.title(), title);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void searchRefusals()
    {
        frmServ w(context());
        w.toggleSearch();
        auto *text = w.findChild<QLineEdit *>(QStringLiteral("eSearch"));
        QCOMPARE(text->maxLength(), 6);
        // Typed key by key, since QLineEdit::setText() does not apply a validator and so would not
        // show that the letter is refused.
        QTest::keyClicks(text, QStringLiteral("1a2"));
        QCOMPARE(text->text(), QStringLiteral("12")); // digits only for the number
        WindowFixture::control<QComboBox>(w, "cmbField")->setCurrentIndex(int(OrderRegister::SearchField::ClientName));
        QCOMPARE(text->maxLength(), 15);
        text->setText(QStringLiteral("Ив"));
        w.search();
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Warning);
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Въведете поне 3 символа за търсене"));
        QCOMPARE(listed(w.grid()), (QList<qlonglong> { 3, 12 })); // unchanged
        w.toggleSearch();
        QVERIFY(WindowFixture::control<QWidget>(w, "FilterBar")->isEnabled());
    }

    void commandStatesAndInformation_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("handOver");
        QTest::addColumn<bool>("reprint");
        QTest::addColumn<bool>("exportProtocol");
        // Report and reprint need an order that isn't ready, hand-over one that is ready and
        // unpaid. The protocol export asks for an external service, yet the paid order 4 is
        // refused it in spite of its service 2.
        QTest::newRow("new, own service") << 1 << true << false << true << false;
        QTest::newRow("new, external") << 2 << true << false << true << true;
        QTest::newRow("ready, unpaid") << 3 << false << true << false << false;
        QTest::newRow("paid") << 4 << false << false << false << false;
        QTest::newRow("ready, refused, external") << 12 << false << true << false << true;
    }

    void commandStatesAndInformation()
    {
        QFETCH(int, order);
        QFETCH(bool, report);
        QFETCH(bool, handOver);
        QFETCH(bool, reprint);
        QFETCH(bool, exportProtocol);
        const OrderRegister::Commands c = OrderRegister::commandsFor(ServiceOrder::load(m_db, order));
        QCOMPARE(c.report, report);
        QCOMPARE(c.handOver, handOver);
        QCOMPARE(c.reprint, reprint);
        QCOMPARE(c.exportProtocol, exportProtocol);
        QCOMPARE(c.transfer, order == 12 || order == 4);

        frmServ w(context());
        w.toggleSearch();
        // The search opens on the order number, and an exact match leaves one row, so the window's
        // commands and information concern this order.
        WindowFixture::control<QLineEdit>(w, "eSearch")->setText(QString::number(order));
        w.search();
        QCOMPARE(w.commandEnabled(RegisterCommand::Report), report);
        QCOMPARE(w.commandEnabled(RegisterCommand::HandOver), handOver);
        QCOMPARE(WindowFixture::control<QAction>(w, "btnReprint")->isEnabled(), reprint);
        QVERIFY(m_information.contains(QStringLiteral("<b>Дефект според клиента</b><br>Не включва")));
        QCOMPARE(m_information.contains(QStringLiteral("<a href=\"serv\">")), true);
        QCOMPARE(m_information.contains(QStringLiteral("<b>Цена към клиент: </b>")),
            order == 3 || order == 4 || order == 12);
    }

    // F3 opens the search wherever the focus is in the register, and closes
    // it again from its own text.
    void searchKey_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("list") << "cxGrid";
        QTest::newRow("filter choice") << "cmbFilter";
        QTest::newRow("period date") << "dtTo";
        QTest::newRow("refresh button") << "btnRefresh";
    }

    void searchKey()
    {
        QFETCH(QString, focus);
        frmServ w(context());
        WindowFixture::control<QComboBox>(w, "cmbFilter")->setCurrentIndex(1); // all of the bar enabled
        w.show();
        // Focus needs an active window, and the change may come through the event loop, hence the
        // waits before any key is sent.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget *target = w.findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(target->hasFocus());
        auto *panel = w.findChild<QWidget *>(QStringLiteral("SearchPanel"));
        auto *text = w.findChild<QLineEdit *>(QStringLiteral("eSearch"));

        QTest::keyClick(target, Qt::Key_F3);
        QVERIFY(panel->isVisible());
        QVERIFY(text->hasFocus());
        QTest::keyClick(text, Qt::Key_F3);
        QVERIFY(!panel->isVisible());
        QVERIFY(WindowFixture::control<QWidget>(w, "FilterBar")->isEnabled());
    }

    // An order taken in while the register is open joins its list, whatever
    // the list shows, and becomes the current order; so does each order stored
    // while the card's print is tried again.
    void intakeJoinsTheList_data()
    {
        QTest::addColumn<QString>("search"); // the list shows a search for this order number
        QTest::addColumn<QStringList>("printers"); // one per "Запис"; empty: the print cancelled
        QTest::addColumn<QList<qlonglong>>("ids");
        // Order 121 isn't ready and wouldn't pass the filter, but joins the list all the same. Its
        // number follows the highest stored, 120.
        QTest::newRow("ready orders listed") << "" << QStringList { "HP LaserJet" } << QList<qlonglong> { 3, 12, 121 };
        QTest::newRow("search result listed") << "12" << QStringList { "HP LaserJet" } << QList<qlonglong> { 12, 121 };
        // The empty printer name cancels the first print when order 121 is already stored, so the
        // second save stores 122 and both are listed.
        QTest::newRow("print tried again")
            << "" << QStringList { "", "HP LaserJet" } << QList<qlonglong> { 3, 12, 121, 122 };
    }

    void intakeJoinsTheList()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, printers);
        QFETCH(QList<qlonglong>, ids);

        Catalogue catalogue(m_db);
        catalogue.addModel(catalogue.addBrand(QStringLiteral("SAMSUNG")), QStringLiteral("Galaxy S3"));
        const QString data = m_fx.data();
        const QString program = m_fx.program();
        const QString work = m_fx.work();
        QVERIFY(m_fx.copyTemplate(QStringLiteral("serv_order.html"), ServiceCard::templateName));
        ServiceContext ctx = context();
        ctx.dataFolder = data;
        ctx.programFolder = program;
        int printed = 0;
        PrintDispatch dispatch(program, work);
        // Counts the start instead of launching anything, and reports success as the last operand
        // of the comma operator. The capture is a reference, so printed has to outlive every use
        // of the starter.
        dispatch.setStarter([&printed](const QString &, const QStringList &) { return ++printed, true; });

        frmServ w(ctx);
        w.setPrintDispatch(dispatch);
        if (!search.isEmpty()) {
            w.toggleSearch();
            WindowFixture::control<QLineEdit>(w, "eSearch")->setText(search);
            w.search();
        }
        bool intakeShown = false;
        // Queued before newOrder() because that call blocks in the modal intake window; the timer
        // fires inside its event loop and fills in the form from there.
        QTimer::singleShot(0, this, [&] {
            auto *intake = qobject_cast<frmNewServ *>(QApplication::activeModalWidget());
            if (!intake)
                return;
            intakeShown = true;
            WindowFixture::control<QComboBox>(*intake, "eClName")->setEditText(QStringLiteral("Нов Клиент"));
            WindowFixture::control<QLineEdit>(*intake, "eClAdres")->setText(QStringLiteral("гр. Русе"));
            // The brand is settled on leaving it, and the model list loaded for it.
            QApplication::setActiveWindow(intake);
            auto *brand = intake->findChild<QComboBox *>(QStringLiteral("eMarka"));
            auto *model = intake->findChild<QComboBox *>(QStringLiteral("eModels"));
            brand->setFocus(Qt::OtherFocusReason);
            brand->setEditText(QStringLiteral("SAMSUNG"));
            model->setFocus(Qt::OtherFocusReason);
            // The pending events must run before the model is typed, or loading the model list
            // could replace the text.
            QApplication::processEvents();
            model->setEditText(QStringLiteral("Galaxy S3"));
            WindowFixture::control<QLineEdit>(*intake, "eSerial")->setText(QStringLiteral("R58M1"));
            WindowFixture::control<QLineEdit>(*intake, "eDefect")->setText(QStringLiteral("счупен дисплей"));
            for (const QString &printer : printers) {
                // The answer is set before save(), which asks for the printer while it runs.
                m_fx.prompt()->choose(printer);
                intake->save();
            }
            // A window still open would keep newOrder() from returning and hang the test.
            if (intake->isVisible())
                intake->reject();
        });
        w.newOrder();

        QVERIFY(intakeShown);
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QCOMPARE(printed, 1);
        QCOMPARE(listed(w.grid()), ids);
        QCOMPARE(w.currentOrder()->idPor, ids.last());
        QCOMPARE(w.currentOrder()->defect, QStringLiteral("счупен дисплей"));
        QVERIFY(m_information.contains(QStringLiteral("<b>Дефект според клиента</b><br>счупен дисплей")));
        QVERIFY(w.commandEnabled(RegisterCommand::Report));
        QVERIFY(WindowFixture::control<QAction>(w, "btnReprint")->isEnabled());
    }

    void emptyListDisablesOrderCommands()
    {
        frmServ w(context());
        // With no current order the commands that act on one go off and the information is
        // cleared; a new order needs none and stays possible.
        w.limitToNoRows();
        QVERIFY(w.grid()->isEmpty());
        QVERIFY(!w.commandEnabled(RegisterCommand::Report));
        QVERIFY(!w.commandEnabled(RegisterCommand::HandOver));
        QVERIFY(w.commandEnabled(RegisterCommand::NewOrder));
        QCOMPARE(m_information, QString());
    }

    void informationText()
    {
        ServiceOrder o = *ServiceOrder::load(m_db, 3);
        // Angle brackets in typed text must come out escaped, or they would be read as markup in
        // the information.
        o.trud = QStringLiteral("Смяна на <захранване>");
        o.innerValue = 1234.5;
        QCOMPARE(OrderRegister::informationHtml(o),
            QStringLiteral("<b>Сервиз: </b><a href=\"serv\">Собствен сервиз</a><br><b>Дефект според клиента</b><br>"
                           "Не включва<br><b>Описание на ремонта</b><br>Смяна на &lt;захранване&gt;<br>"
                           "<b>Стойност наш сервиз: </b>1 234,50 €<br><b>Цена външен сервиз: </b>0,00 €<br>"
                           "<b>Цена към клиент: </b>31,50 €"));
    }
};

// A full QApplication is needed here, since the tests create widgets.
QTEST_MAIN(TestRegister)
#include "test_register.moc"
