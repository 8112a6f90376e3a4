/*
 * Builds the register window on a database of sample consignments and checks what an operator
 * would see: listed contract numbers, titles, enabled commands, questions asked, printed and
 * exported content. init() fixes the clock, the shop name and the rows before a test, and
 * cleanup() undoes them. The window reaches the outside through the callbacks of context() and,
 * where a test sets them, the hooks of recordingHooks(); both write into members that the checks
 * read afterwards. Modal windows are answered by driveModal(), message boxes and file dialogs by
 * the fixture's scripted prompt, whose answers must be set before the command runs. Paper and
 * workbook are read back through external programs.
 */
#include "ConsignmentSample.h"
#include "common/Clock.h"
#include "common/Currency.h"
#include "grid/GridView.h"
#include "secondhand/ConsignmentDetails.h"
#include "secondhand/frmChPrices.h"
#include "secondhand/frmPay.h"
#include "secondhand/frmSndHand.h"
#include "settings/CurrentSettings.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/MoneyBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using Answer = Prompt::Answer;

// Qt Test keeps the columns of a data table in QVariant, so both enums need a meta type before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Prompt::Answer)
Q_DECLARE_METATYPE(ConsignmentState::State)

// The second-hand register driven as the operator drives it: its opening, the
// filter bar, the search, the commands from the state table with the keys, the
// moves with their windows and questions, the information panels, print and
// export read back.
class TestFrmSndHand : public QObject {
    Q_OBJECT

private:
    // Declared before m_db, which is bound to its database while the test object is being built.
    // The binding happens once, ahead of any init(), so db() has to hand out the same object for
    // the whole run.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();
    // The last HTML the window handed to the information panel; a later call overwrites it, and an
    // empty string means that the panel was emptied.
    QString m_information;
    // Comes with the HTML above: given the target of a link in it, such as "salor" or "client", it
    // returns the plain text behind that link.
    std::function<QString(const QString &)> m_details;
    // The arguments of the showInformation calls in the order they came, so a test can check the
    // last one or the exact sequence.
    QList<bool> m_informationShown;
    // One entry for each hook that ran, the command followed by the contract number where there is
    // one. Comparing the whole list also shows that no other hook was called.
    QStringList m_hookCalls;

    // The callbacks capture the test object and not a window, so they stay valid whichever window
    // is calling and also while one is being closed and deleted.
    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.documentsFolder = m_fx.root();
        ctx.setInformation = [this](const QString &html, std::function<QString(const QString &)> details) {
            m_information = html;
            m_details = std::move(details);
        };
        ctx.showInformation = [this](bool visible) { m_informationShown << visible; };
        return ctx;
    }

    frmSndHand::Hooks recordingHooks()
    {
        frmSndHand::Hooks hooks;
        hooks.intake = [this](QWidget *) -> qlonglong {
            m_hookCalls << QStringLiteral("intake");
            return 0;
        };
        hooks.sale = [this](const Consignment &c, QWidget *) {
            m_hookCalls << QStringLiteral("sale %1").arg(c.dogNo);
            return false;
        };
        hooks.printConsignmentContract
            = [this](const Consignment &c) { m_hookCalls << QStringLiteral("consignment %1").arg(c.dogNo); };
        hooks.printSaleContract
            = [this](const Consignment &c) { m_hookCalls << QStringLiteral("sale contract %1").arg(c.dogNo); };
        return hooks;
    }

    // Contract numbers from top to bottom, taken from the raw values rather than the displayed
    // text. Since the result is a list, comparing it checks the order of the rows along with their
    // presence.
    static QList<int> listed(const GridView *grid)
    {
        QList<int> numbers;
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            numbers << grid->gridModel()->rawValue(r, QStringLiteral("DogNo")).toInt();
        return numbers;
    }

    // Searches as the operator would, through the panel's own controls. The way is 0 for "begins
    // with" and 1 for "contains".
    static void searchFor(frmSndHand &w, int field, int way, const QString &text)
    {
        // toggleSearch() would close a panel that is already open, so a second search in the same
        // test must not call it again.
        if (!w.isSearching())
            w.toggleSearch();
        // The field goes first because the other controls depend on it: for the contract number
        // the choice of way is hidden, for the seller's name it is shown.
        WindowFixture::control<QComboBox>(w, "cmbField")->setCurrentIndex(field);
        WindowFixture::control<QComboBox>(w, "cmbWay")->setCurrentIndex(way);
        WindowFixture::control<QLineEdit>(w, "eString")->setText(text);
        w.search();
    }

    // Makes one record the whole list and so the current one. This relies on a contract number
    // matching in full: 12 finds 12 and not 120, as search() checks.
    static void goTo(frmSndHand &w, int dogNo)
    {
        searchFor(w, int(ConsignmentRegister::SearchField::ContractNumber), 0, QString::number(dogNo));
    }

    // One digit per command in the fixed order of the names below, 1 for enabled. "10000000" thus
    // means that the intake alone is on. commandsPerState() picks digits by position, 1 for the
    // sale and 7 for the sale contract, so reordering the names changes what its table means.
    QString enabledCommands(const frmSndHand &w)
    {
        QString states;
        for (const char *name :
            { "btnGet", "btnSale", "btnChPrices", "btnAnul", "btnPay", "btnReturn", "btnPrintDog", "btnPrintSale" })
            states += WindowFixture::control<QAction>(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

    // Runs `command` while `answer` drives the modal window it opens.
    template <typename Window>
    bool driveModal(const std::function<void()> &command, const std::function<void(Window &)> &answer)
    {
        bool shown = false;
        // Has to be queued before the command runs: a modal window holds command() in its own
        // event loop, and the timer fires inside that loop.
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
            if (!window)
                return;
            shown = true;
            answer(*window);
            // The answer may already have closed the window, for instance by saving. One that is
            // still open is rejected, otherwise command() would not return and the test would
            // hang.
            if (window->isVisible())
                window->reject();
        });
        command();
        // False when no modal window of the expected type was up, so callers wrap the call in
        // QVERIFY; otherwise the checks inside the answer could be skipped unnoticed.
        return shown;
    }

private slots:
    // Qt Test calls this before each test function and again before each row of a data table, so
    // every row starts from the untouched sample.
    void init()
    {
        // Set before any window exists, because the default period, the limits of the dates and
        // the payout date all follow from the current day.
        Clock::set(QDateTime(ConsignmentSample::today(), QTime(10, 0)));
        // The settings are shared by the whole program, so they go back to their defaults first.
        // The shop name set next is the prefix of the list titles compared in the tests.
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = QStringLiteral("Техномаг");
        // QVERIFY returns from init() on failure, so no rows are inserted when the fixture could
        // not be set up.
        QVERIFY(m_fx.init());
        ConsignmentSample::insertAll(m_db);
        // The same test object serves all the tests, so what an earlier window recorded has to be
        // dropped here.
        m_information.clear();
        m_details = nullptr;
        m_informationShown.clear();
        m_hookCalls.clear();
    }

    // Runs after a failed test as well, so neither the fixture's state nor the fixed clock reaches
    // the next one.
    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    void openingShowsTheDevicesInTheShop()
    {
        frmSndHand w(context());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Уреди втора употреба"));
        auto *filter = WindowFixture::control<QComboBox>(w, "cmbFilter");
        QCOMPARE(filter->currentIndex(), 0);
        QCOMPARE(filter->count(), 6);
        // The period starts out as the current month up to today: with today at 15.12.2026 that is
        // 01.12.2026 to 15.12.2026. Its fields are off because the first filter takes no period,
        // and the refresh button is off because the list already matches the filter.
        QCOMPARE(WindowFixture::control<QDateEdit>(w, "FromDate")->date(), QDate(2026, 12, 1));
        QCOMPARE(WindowFixture::control<QDateEdit>(w, "ToDate")->date(), ConsignmentSample::today());
        QVERIFY(!WindowFixture::control<QDateEdit>(w, "FromDate")->isEnabled());
        QVERIFY(!WindowFixture::control<QPushButton>(w, "btnRefresh")->isEnabled());
        // Paid out or not, and with flags an older program left empty.
        QCOMPARE(listed(w.grid()), (QList<int> { 1, 2, 12, 120 }));
        QCOMPARE(w.title(), QStringLiteral("Техномаг - Само наличните уреди в магазина"));
        QVERIFY(w.details()->isHidden());
        // Looks at the last call only, so earlier ones do not matter. With no call at all
        // value(-1) gives the default false, and the check fails instead of reading outside the
        // list.
        QCOMPARE(m_informationShown.value(m_informationShown.size() - 1), true);

        // Three dates hidden at first, the key never offered.
        GridView *grid = w.grid();
        QStringList shown;
        for (int c : grid->shownColumns())
            shown << grid->gridModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown,
            (QStringList { "№ договор", "Артикул", "Сериен №", "Доп. инфо", "Изк.цена", "Изплатен", "Прод.цена",
                "Валута", "Продаден" }));
        // The column menu offers hidden columns too: the 9 shown above plus the 3 hidden dates
        // make the 12 counted below. Entries that cannot be checked are left out of the count.
        QMenu *chooser = grid->createColumnMenu(&w);
        QStringList offered;
        for (QAction *a : chooser->actions())
            if (a->isCheckable())
                offered << a->text();
        QCOMPARE(offered.size(), 12);
        QVERIFY(!offered.contains(QStringLiteral("id")));
        // Yes/no as words, an empty flag as "Не"; the footer sums the prices of
        // each currency apart, leva first: the device taken in on 31.12.2025.
        const int payed = grid->gridModel()->columnOf(QStringLiteral("payed"));
        // Rows are looked up by contract number, so these checks do not depend on the sort order.
        // Record 2 is paid out and record 12 has its flags empty.
        const int row2 = int(listed(grid).indexOf(2));
        const int row12 = int(listed(grid).indexOf(12));
        QCOMPARE(grid->gridModel()->index(row2, payed).data().toString(), QStringLiteral("Да"));
        QCOMPARE(grid->gridModel()->index(row12, payed).data().toString(), QStringLiteral("Не"));
        const GridModel *model = grid->gridModel();
        const int row120 = int(listed(grid).indexOf(120));
        const int currency = model->columnOf(ConsignmentRegister::currencyColumn);
        QCOMPARE(model->index(row120, currency).data().toString(), QStringLiteral("BGN"));
        QCOMPARE(model->index(row2, currency).data().toString(), QStringLiteral("EUR"));
        QCOMPARE(model->totalLineCount(), 2);
        QStringList footer;
        // Collected line by line, each with payout price, sale price and currency. The leva line
        // holds device 120 alone, 60 and 95; the euro line sums devices 1, 2 and 12 to 210 and
        // 315.
        for (int line = 0; line < model->totalLineCount(); ++line) {
            for (const QString &key :
                { QStringLiteral("DlvPrice"), QStringLiteral("SalePrice"), ConsignmentRegister::currencyColumn })
                footer << model->totalText(model->columnOf(key), line);
        }
        QCOMPARE(footer,
            (QStringList { Currency::lev().amount(60), Currency::lev().amount(95), "BGN", Currency::euro().amount(210),
                Currency::euro().amount(315), "EUR" }));
    }

    void filterAndPeriod()
    {
        frmSndHand w(context());
        // Fills the list without showing the window, which is enough where no keyboard focus is
        // needed.
        w.opening();
        auto *from = WindowFixture::control<QDateEdit>(w, "FromDate");
        auto *to = WindowFixture::control<QDateEdit>(w, "ToDate");
        auto *refresh = WindowFixture::control<QPushButton>(w, "btnRefresh");
        auto *filter = WindowFixture::control<QComboBox>(w, "cmbFilter");

        // Choosing another filter switches the refresh button on, and refresh() switches it off
        // again: an enabled button tells that the list no longer matches the filter bar.
        filter->setCurrentIndex(int(ConsignmentRegister::Filter::SoldNotPaidOut));
        QVERIFY(refresh->isEnabled());
        QVERIFY(!from->isEnabled());
        w.refresh();
        QVERIFY(!refresh->isEnabled());
        QCOMPARE(listed(w.grid()), QList<int> { 3 }); // never the returned device, whatever its date
        QCOMPARE(w.title(), QStringLiteral("Техномаг - Само продадените,  но неизплатени уреди"));

        // This filter takes a period, so the date fields come on together with it.
        filter->setCurrentIndex(int(ConsignmentRegister::Filter::SoldForPeriod));
        QVERIFY(from->isEnabled() && to->isEnabled());
        w.refresh();
        to->setDate(QDate(2027, 1, 3)); // after today: today
        QCOMPARE(to->date(), ConsignmentSample::today());
        QVERIFY(refresh->isEnabled());
        // The end was just held at 15.12.2026, so a start of 20.12.2026 is moved back to
        // 15.12.2026 and the period cannot run backwards.
        from->setDate(QDate(2026, 12, 20)); // after the end: gives way
        QCOMPARE(from->date(), ConsignmentSample::today());
        from->setDate(QDate(2026, 11, 30));
        w.refresh();
        // Both ends included: the sale of today and of the period's first day.
        QCOMPARE(listed(w.grid()), (QList<int> { 3, 4, 5 }));
        QCOMPARE(w.title(),
            QStringLiteral("Техномаг - Само продадените уреди за период за периода 30.11.2026 - 15.12.2026"));
        // The returned device counts at its payout price in the sale total.
        QCOMPARE(w.grid()->gridModel()->total(w.grid()->gridModel()->columnOf(QStringLiteral("SalePrice"))).toDouble(),
            90.0 + 260.0 + 70.0);
    }

    void search()
    {
        frmSndHand w(context());
        // Without hooks the intake would be off from the start, and the checks that the search
        // switches it off would prove nothing.
        w.setHooks(recordingHooks());
        w.opening();
        QVERIFY(WindowFixture::control<QAction>(w, "btnGet")->isEnabled());
        // While the search is open the filter bar and the intake are off; closing it further down
        // brings both back.
        w.toggleSearch();
        QVERIFY(WindowFixture::control<QAction>(w, "btnSearch")->isChecked());
        QVERIFY(!WindowFixture::control<QWidget>(w, "FilterBar")->isEnabled());
        QVERIFY(!WindowFixture::control<QAction>(w, "btnGet")->isEnabled());
        auto *field = WindowFixture::control<QComboBox>(w, "cmbField");
        auto *way = WindowFixture::control<QComboBox>(w, "cmbWay");
        auto *text = WindowFixture::control<QLineEdit>(w, "eString");
        QCOMPARE(field->currentText(), QStringLiteral("Номер на договор"));
        QVERIFY(way->isHidden());
        // Typed key by key, since the field filters what the keyboard enters; setText() would not
        // show that the letter and the quote are refused.
        QTest::keyClicks(text, QStringLiteral("1a2'"));
        QCOMPARE(text->text(), QStringLiteral("12")); // digits only
        w.search();
        QCOMPARE(listed(w.grid()), QList<int> { 12 });
        QCOMPARE(w.title(), QStringLiteral("Техномаг - Номер на договор започва с \"12\""));

        // The quote in the name has to reach the query as plain text: it must neither break the
        // search nor vanish from the title.
        searchFor(w, int(ConsignmentRegister::SearchField::SellerName), 1, QStringLiteral("о'н"));
        QVERIFY(!way->isHidden());
        QCOMPARE(listed(w.grid()), QList<int> { 2 });
        QCOMPARE(w.title(), QStringLiteral("Техномаг - Име на продавач съдържа \"о'н\""));
        searchFor(w, int(ConsignmentRegister::SearchField::Device), 0, QStringLiteral("тел*sam"));
        QCOMPARE(listed(w.grid()), (QList<int> { 1, 120 }));
        // None of the successful searches may have shown a message, so the one checked next
        // belongs to the failed search alone.
        QVERIFY(m_fx.prompt()->calls().isEmpty());

        // Nothing found: the message, an empty list, every move off but the intake's.
        searchFor(w, int(ConsignmentRegister::SearchField::ContractNumber), 0, QStringLiteral("999"));
        QCOMPARE(m_fx.prompt()->texts(), QStringList { "Търсеният текст не е намерен!" });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Warning);
        QVERIFY(w.grid()->isEmpty());
        // The text stays and is selected, so the next key typed replaces it.
        QCOMPARE(text->selectedText(), QStringLiteral("999"));
        // The intake is off here as well because the search panel is still open; it returns as the
        // leading 1 of "10000000" once the panel is closed.
        QCOMPARE(enabledCommands(w), QStringLiteral("00000000"));
        // With no current record the information panel is emptied instead of keeping the previous
        // one's text.
        QCOMPARE(m_information, QString());

        // An empty text only goes back to it.
        text->clear();
        m_fx.prompt()->clear();
        w.search();
        QVERIFY(m_fx.prompt()->calls().isEmpty());

        w.toggleSearch();
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("SearchPanel"))->isHidden());
        QVERIFY(!WindowFixture::control<QAction>(w, "btnSearch")->isChecked());
        QVERIFY(WindowFixture::control<QWidget>(w, "FilterBar")->isEnabled());
        // The list still holds the search result and not what the filter asks for, so a refresh is
        // offered.
        QVERIFY(WindowFixture::control<QPushButton>(w, "btnRefresh")->isEnabled());
        QCOMPARE(enabledCommands(w), QStringLiteral("10000000"));
        QVERIFY(w.grid()->isEmpty()); // the result stays until a refresh
    }

    void commandsPerState_data()
    {
        QTest::addColumn<int>("dogNo");
        // intake, sale, prices, annul, payout, return, consignment contract, sale contract
        QTest::addColumn<QString>("commands");
        // Read digit by digit: for record 1 the annulment and the sale contract are off, because
        // there is no sale yet. Paying it out, as in record 2, also takes away the payout and the
        // return. A sold record swaps sale, prices and return for annulment and sale contract.
        QTest::newRow("in the shop") << 1 << "11101110";
        QTest::newRow("in the shop, paid out") << 2 << "11100010";
        QTest::newRow("sold") << 3 << "10011011";
        QTest::newRow("sold, paid out") << 4 << "10010011";
        QTest::newRow("returned") << 5 << "10010011";
        QTest::newRow("flags left empty") << 12 << "11101110";
    }

    void commandsPerState()
    {
        QFETCH(int, dogNo);
        QFETCH(QString, commands);
        frmSndHand w(context());
        // The hooks must be set, since commands without one stay off whatever the state of the
        // record.
        w.setHooks(recordingHooks());
        // Shown and active rather than just opened: the F2 key below needs a window that can hold
        // the keyboard focus.
        QVERIFY(WindowFixture::showActive(w));
        goTo(w, dogNo);
        w.toggleSearch(); // the search closed again: the intake is back
        QCOMPARE(enabledCommands(w), commands);
        QCOMPARE(w.commandEnabled(RegisterCommand::Sale), commands.at(1) == QLatin1Char('1'));

        // F2 sells only what the state table lets be sold.
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_F2);
        QCOMPARE(m_hookCalls,
            commands.at(1) == QLatin1Char('1') ? QStringList { QStringLiteral("sale %1").arg(dogNo) } : QStringList());
        // Drops the sale recorded by F2, so that the next comparison sees nothing but the
        // contracts.
        m_hookCalls.clear();
        // Both prints are triggered whatever their state. The sale contract of a record not yet
        // sold must leave no entry, while the consignment contract is expected for each row of the
        // table.
        WindowFixture::control<QAction>(w, "btnPrintDog")->trigger();
        WindowFixture::control<QAction>(w, "btnPrintSale")->trigger();
        QStringList printed { QStringLiteral("consignment %1").arg(dogNo) };
        if (commands.at(7) == QLatin1Char('1'))
            printed << QStringLiteral("sale contract %1").arg(dogNo);
        QCOMPARE(m_hookCalls, printed);
    }

    // A stored intake joins the open register's list and becomes its current record.
    void storedIntakeBecomesCurrent()
    {
        frmSndHand w(context());
        frmSndHand::Hooks hooks = recordingHooks();
        qlonglong stored = 0;
        // Replaces the recorder and does what a completed intake does: it writes a row and returns
        // its id. Taken in today and not sold, the row fits the filter the register opens with, so
        // it can show up in the list.
        hooks.intake = [this, &stored](QWidget *) -> qlonglong {
            stored = m_db.insert(QStringLiteral("SndHand"),
                { { QStringLiteral("DogNo"), 900 }, { QStringLiteral("Art"), QStringLiteral("LG K10") },
                    { QStringLiteral("DlvPrice"), 50.0 }, { QStringLiteral("SalePrice"), 80.0 },
                    { QStringLiteral("DateGet"), Clock::today() }, { QStringLiteral("saled"), false },
                    { QStringLiteral("payed"), false } });
            return stored;
        };
        w.setHooks(hooks);
        QVERIFY(WindowFixture::showActive(w));
        WindowFixture::control<QAction>(w, "btnGet")->trigger();
        QVERIFY(stored > 0);
        // Checked before the record is dereferenced below; an empty one ends the test here instead
        // of crashing it.
        QVERIFY(w.currentRecord());
        QCOMPARE(w.currentRecord()->id, stored);
        QCOMPARE(w.currentRecord()->dogNo, 900);
    }

    void withoutHooksTheirCommandsStayOff()
    {
        frmSndHand w(context());
        w.opening();
        // The current record is in the shop and not paid out, which gives "11101110" with hooks.
        // Intake, sale and the consignment contract lose their digit, leaving prices, payout and
        // return, which the register handles itself.
        QCOMPARE(enabledCommands(w), QStringLiteral("00101100"));
        QVERIFY(!w.commandEnabled(RegisterCommand::Intake));
        // Without rows there is no current record, so the three remaining commands go off too.
        w.limitToNoRows();
        QCOMPARE(enabledCommands(w), QStringLiteral("00000000"));
    }

    void payoutStaysOnTheRecord()
    {
        frmSndHand w(context());
        w.opening();
        // Contract 3 is sold, so the filter of the opening would not list it. Filtering by intake
        // date keeps it in the list after the payout, when its state has changed.
        w.setFilter(ConsignmentRegister::Filter::TakenInForPeriod);
        WindowFixture::control<QDateEdit>(w, "FromDate")->setDate(QDate(2026, 1, 1));
        w.refresh();
        // The grid's key is the database id and not the contract number, hence the lookup.
        QVERIFY(w.grid()->setCurrentKey(Consignments::findByContract(m_db, 3)->id));
        QVERIFY(driveModal<frmPay>([&] { w.payOut(); },
            [](frmPay &pay) {
                auto *price = WindowFixture::control<MoneyBox>(pay, "ePrice");
                // Far above the sale price of 90 on purpose: saving must lower the payout to 90.
                price->setValue(500);
                pay.save();
            }));
        // Read again from the database, so the checks cover what was stored and not what the
        // window shows.
        const Consignment paid = *Consignments::findByContract(m_db, 3);
        QCOMPARE(paid.dlvPrice, 90.0); // brought down to the sale price
        QCOMPARE(paid.datePay, ConsignmentSample::today());
        QCOMPARE(w.currentRecord()->dogNo, 3);
        // The panel has to be rebuilt after the payout, as the date was not known when the record
        // was first shown.
        QVERIFY(m_information.contains(QStringLiteral("Изплатен на: 15.12.2026<hr>")));
        QVERIFY(!WindowFixture::control<QAction>(w, "btnPay")->isEnabled());
    }

    void priceChangeUpdatesTheRowInPlace()
    {
        frmSndHand w(context());
        w.opening();
        QVERIFY(w.grid()->setCurrentKey(Consignments::findByContract(m_db, 1)->id));
        // Stored after the list was read: a list read again would show it.
        ConsignmentSample::insert(m_db, { 77, "Нов", "Уред", "", 1, 2, ConsignmentSample::today(), false, false });
        QVERIFY(driveModal<frmChPrices>([&] { w.changePrices(); },
            [](frmChPrices &prices) {
                WindowFixture::control<MoneyBox>(prices, "eSalePrice")->setValue(199.9);
                WindowFixture::control<MoneyBox>(prices, "eDlvPrice")->setValue(120);
                prices.save();
            }));
        // Contract 77, taken in today and unsold, would belong to this list. Its absence shows
        // that only the row was updated and the list was not read again.
        QCOMPARE(listed(w.grid()), (QList<int> { 1, 2, 12, 120 }));
        QCOMPARE(w.currentRecord()->dogNo, 1);
        GridModel *model = w.grid()->gridModel();
        // The new price must reach three places without a new read: the cell, the column total and
        // the details panel.
        QCOMPARE(model->rawValue(w.grid()->currentIndex().row(), QStringLiteral("SalePrice")).toDouble(), 199.9);
        QCOMPARE(model->total(model->columnOf(QStringLiteral("DlvPrice"))).toDouble(), 290.0);
        QCOMPARE(w.details()->value(QStringLiteral("SalePrice")), Currency::today().amount(199.9));
    }

    void returnAndAnnulment_data()
    {
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("question");
        QTest::addColumn<ConsignmentState::State>("state");

        const QString annul = QStringLiteral("Продажбата ще бъде анулирана!\rЖелаете ли да продължите?");
        const QString back = QStringLiteral("Моля потвърдете връщането на уреда.");
        using S = ConsignmentState::State;
        // Yes and No run on the same record, so the No rows prove that a refused question leaves
        // the state as it was. The last row shows that annulling also undoes a return: record 5
        // goes back to the shop.
        QTest::newRow("return, yes") << 1 << "btnReturn" << Answer::Yes << "Връщане на уред" << back << S::Returned;
        QTest::newRow("return, no") << 1 << "btnReturn" << Answer::No << "Връщане на уред" << back << S::InShop;
        QTest::newRow("annulment, yes") << 3 << "btnAnul" << Answer::Yes << "Анулиране" << annul << S::InShop;
        QTest::newRow("annulment, no") << 3 << "btnAnul" << Answer::No << "Анулиране" << annul << S::Sold;
        QTest::newRow("annulment of a return") << 5 << "btnAnul" << Answer::Yes << "Анулиране" << annul << S::InShop;
    }

    void returnAndAnnulment()
    {
        QFETCH(int, dogNo);
        QFETCH(QString, command);
        QFETCH(Answer, answer);
        QFETCH(QString, caption);
        QFETCH(QString, question);
        QFETCH(ConsignmentState::State, state);
        frmSndHand w(context());
        w.opening();
        goTo(w, dogNo);
        // Set beforehand, because the question is asked while trigger() is still running.
        m_fx.prompt()->answer(answer);
        WindowFixture::control<QAction>(w, command.toLatin1().constData())->trigger();
        // Comparing the whole list also makes sure that exactly one question was asked.
        QCOMPARE(m_fx.prompt()->texts(), QStringList { question });
        QCOMPARE(m_fx.prompt()->last().caption, caption);
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Question);
        // A move that changes the record is never what Enter does.
        QCOMPARE(m_fx.prompt()->last().defaultAnswer, Answer::No);
        // The state is worked out from the row as stored in the database, not from the window's
        // own copy.
        QCOMPARE(ConsignmentState::of(*Consignments::findByContract(m_db, dogNo)), state);
        // A move answered Yes refreshes the list by the filter: the devices in the shop.
        if (answer == Answer::Yes)
            QCOMPARE(listed(w.grid()).contains(dogNo), state == ConsignmentState::State::InShop);
    }

    void informationPanels()
    {
        frmSndHand w(context());
        w.opening();
        w.setFilter(ConsignmentRegister::Filter::SoldForPeriod);
        WindowFixture::control<QDateEdit>(w, "FromDate")->setDate(QDate(2026, 11, 1));
        w.refresh();
        QVERIFY(w.grid()->setCurrentKey(Consignments::findByContract(m_db, 4)->id));
        // Names go into the panel as HTML, so markup typed into a name must come out escaped;
        // otherwise it would format the panel instead of being read as text.
        QVERIFY(m_information.contains(QStringLiteral("<a href=\"salor\">Стоян &lt;b&gt;Ивков&lt;/b&gt;</a>")));
        QVERIFY(m_information.contains(QStringLiteral("<a href=\"client\">Ани &amp; Иванова</a>")));
        // Calling an empty std::function throws, so its presence is checked first.
        QVERIFY(m_details);
        // The text behind a link is plain, so the same names appear here exactly as entered,
        // without escaping.
        QVERIFY(m_details(QStringLiteral("salor")).startsWith(QStringLiteral("Продавач: Стоян <b>Ивков</b>\n")));
        QVERIFY(m_details(QStringLiteral("client")).startsWith(QStringLiteral("Купувач: Ани & Иванова\n")));

        // The details panel, hidden at first, follows the current record.
        QAction *info = WindowFixture::control<QAction>(w, "btnInfo");
        QCOMPARE(info->toolTip(), QStringLiteral("Панел Информация"));
        info->trigger();
        QVERIFY(!w.details()->isHidden());
        QCOMPARE(w.details()->value(QStringLiteral("DlvNames")), QStringLiteral("Стоян <b>Ивков</b>"));
        QCOMPARE(w.details()->value(QStringLiteral("ClientInfo")), QStringLiteral("ЛК 123456789"));
        // Moving to another record with the panel open must refill it.
        QVERIFY(w.grid()->setCurrentKey(Consignments::findByContract(m_db, 3)->id));
        QCOMPARE(w.details()->value(QStringLiteral("ClientNames")), QStringLiteral("Георги Стоянов"));
        QCOMPARE(w.details()->value(QStringLiteral("SaleInfo")), QStringLiteral("Гаранция 1 месец"));
    }

    void printAndExportReadBack()
    {
        frmSndHand w(context());
        w.opening();
        const QString pdf = m_fx.root() + QStringLiteral("list.pdf");
        // Takes the place of the preview: the same paint function draws into a PDF file, so what
        // is checked is the real page. It must be set before printList().
        m_fx.prompt()->setPreviewHandler([&](QPrinter &printer, const std::function<void(QPrinter &)> &paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(printer);
        });
        w.printList();
        QProcess text;
        // "-layout" keeps the cells of a row on one line of text, which the footer check below
        // depends on, and the last "-" sends the text to standard output. The test needs pdftotext
        // installed: if it cannot start, the wait returns false and the test fails.
        text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        const QString paper = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(paper.contains(QStringLiteral("Техномаг - Само наличните уреди в магазина")), qPrintable(paper));
        QVERIFY(paper.contains(QStringLiteral("Прод.цена")));
        // The caption of a hidden date column: the paper follows the columns shown on screen.
        QVERIFY(!paper.contains(QStringLiteral("Приемане")));
        // A footer line for each currency, never a sum of both.
        const auto line = [&paper](const QString &a, const QString &b) {
            return paper.contains(QRegularExpression(
                QRegularExpression::escape(a) + QStringLiteral("\\s+") + QRegularExpression::escape(b)));
        };
        QVERIFY2(line(Currency::lev().amount(60), Currency::lev().amount(95)), qPrintable(paper));
        QVERIFY2(line(Currency::euro().amount(210), Currency::euro().amount(315)), qPrintable(paper));
        // The sums that adding both currencies would give: 60 + 210 = 270 and 95 + 315 = 410.
        QVERIFY(!paper.contains(QStringLiteral("270,00")) && !paper.contains(QStringLiteral("410,00")));

        const QString file = m_fx.root() + QStringLiteral("second_hand.xlsx");
        // The file name the save dialog will return, so it has to be set before the export asks
        // for it.
        m_fx.prompt()->choose(file);
        w.exportList();
        const ScriptedPrompt::Call dialog = m_fx.prompt()->last();
        QCOMPARE(dialog.kind, ScriptedPrompt::Kind::SaveFile);
        QCOMPARE(dialog.caption, QStringLiteral("Експорт в Excel"));
        QVERIFY(dialog.text.contains(QStringLiteral("second_hand")));
        QProcess python;
        // Reads the workbook with openpyxl, independently of the code that wrote it, and prints
        // the cells as a JSON array of rows. That interpreter must have the module installed.
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import json,sys,openpyxl\n"
                               "s=openpyxl.load_workbook(sys.argv[1]).active\n"
                               "print(json.dumps([[c.value for c in r] for r in s.iter_rows()],ensure_ascii=False))"),
                file });
        QVERIFY(python.waitForFinished(60000));
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // The sheet is laid out as title in row 0, captions in row 1, four records in rows 2 to 5,
        // then the leva sums in row 6 and the euro sums in row 7.
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("Техномаг - Само наличните уреди в магазина"));
        const QJsonArray header = rows.at(1).toArray();
        QCOMPARE(header.at(0).toString(), QStringLiteral("№ договор"));
        QCOMPARE(header.size(), 9);
        // Columns are found by caption, so their order is not fixed by this test; -1 marks one
        // that was not found and fails the check after the loop.
        int dlv = -1, sale = -1, currency = -1;
        for (int c = 0; c < header.size(); ++c) {
            const QString caption = header.at(c).toString();
            if (caption == QStringLiteral("Изк.цена"))
                dlv = c;
            else if (caption == QStringLiteral("Прод.цена"))
                sale = c;
            else if (caption == QStringLiteral("Валута"))
                currency = c;
        }
        QVERIFY(dlv >= 0 && sale >= 0 && currency >= 0);
        // Each record with its currency, then a sum line per currency.
        QCOMPARE(rows.size(), 2 + 4 + 2);
        // Keyed by contract number, so the comparison does not depend on the order of the records.
        QMap<int, QString> currencies;
        for (int r = 2; r < 6; ++r)
            currencies.insert(rows.at(r).toArray().at(0).toInt(), rows.at(r).toArray().at(currency).toString());
        QCOMPARE(currencies, (QMap<int, QString> { { 1, "EUR" }, { 2, "EUR" }, { 12, "EUR" }, { 120, "BGN" } }));
        const QJsonArray levaSums = rows.at(6).toArray();
        const QJsonArray euroSums = rows.at(7).toArray();
        QCOMPARE(levaSums.at(currency).toString(), QStringLiteral("BGN"));
        QCOMPARE(levaSums.at(dlv).toDouble(), 60.0);
        QCOMPARE(levaSums.at(sale).toDouble(), 95.0);
        QCOMPARE(euroSums.at(currency).toString(), QStringLiteral("EUR"));
        QCOMPARE(euroSums.at(dlv).toDouble(), 210.0);
        QCOMPARE(euroSums.at(sale).toDouble(), 315.0);

        // An empty list is neither printed nor exported.
        m_fx.prompt()->clear();
        w.limitToNoRows();
        w.printList();
        w.exportList();
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void closingHidesTheInformation()
    {
        // On the heap because WA_DeleteOnClose makes the window delete itself; on the stack it
        // would be destroyed twice. The pointer must not be used once the exit command has been
        // triggered.
        auto *w = new frmSndHand(context());
        w->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(WindowFixture::showActive(*w));
        // Drops what showing the window recorded, so the comparison expects exactly one call, the
        // one that hides the panel.
        m_informationShown.clear();
        WindowFixture::control<QAction>(*w, "btnExit")->trigger();
        QCOMPARE(m_informationShown, QList<bool> { false });
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so its generated moc code has to be included after it for the program
// to link.
QTEST_MAIN(TestFrmSndHand)
#include "test_frmsndhand.moc"
