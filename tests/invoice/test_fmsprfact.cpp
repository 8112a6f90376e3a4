/*
 * Runs the invoice register window against a database seeded with five documents, pressing its
 * buttons and actions by object name and reading back its grids, messages, printouts and
 * workbooks. Before each test, init pins the clock, opens new settings and stores the documents;
 * cleanup undoes the process-wide parts. Dialogs go to a scripted prompt, so an answer must be
 * queued before the action that asks for it. The documents lie on both sides of the turn of 2026,
 * so most expected sums come as one line in leva and one in euro. The output checks rely on
 * python3 with openpyxl and on pdftotext.
 */
#include "InvoiceSample.h"
#include "common/Clock.h"
#include "grid/GridFooter.h"
#include "grid/GridView.h"
#include "invoice/InvoicePrint.h"
#include "invoice/fmSprFact.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/FloatingPanel.h"
#include "widgets/fmMess.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using Answer = Prompt::Answer;

// The invoice register driven as the operator drives it, on a real database:
// its opening, both queries with their notices and refusals, the sums of each
// currency, the lines window, annulment and reprint, the layout kept, and the
// paper and the file for the accountant read back.
class TestFmSprFact : public QObject {
    Q_OBJECT

private:
    // Declared first on purpose: members are initialised in this order, and the reference below is
    // bound to the fixture's database.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();
    // Held by pointer so that each test can open a new store after the fixture has set up its
    // folder.
    std::unique_ptr<SettingsStore> m_settings;
    // The ids handed to the reprint hook, in order of the calls; an empty list proves that a
    // reprint was refused.
    QList<qlonglong> m_reprinted;

    InvoiceContext context()
    {
        // The context carries plain pointers, so a window must end before cleanup drops the
        // settings; windows local to a test do. The PDF writer is left unset here, and the test
        // that needs it adds its own.
        InvoiceContext ctx;
        ctx.db = &m_db;
        ctx.settings = m_settings.get();
        ctx.documentsFolder = m_fx.root();
        ctx.workFolder = m_fx.work();
        return ctx;
    }

    fmSprFact::Hooks hooks()
    {
        fmSprFact::Hooks h;
        // Stands in for the invoice editor. It records the id and then changes the row in the
        // database, so that a test can see whether the window reads the row again afterwards.
        h.reprint = [this](qlonglong id, QWidget *) {
            m_reprinted << id;
            // The editor's reprint saves a new payment split.
            m_db.update(
                QStringLiteral("FactData"), { { QStringLiteral("sumBank"), 99.0 } }, QStringLiteral("id = ?"), { id });
        };
        return h;
    }

    // Two documents in leva at the end of 2025, three in euro at the start of
    // 2026, one of them a credit note.
    void seed()
    {
        using InvoiceSample::store;
        // After the client come the net sum, the part paid in cash and the part paid by bank, then
        // the lines as name, quantity and price. Here 1 x 80 + 2 x 10 makes the net 100, and the
        // 120 with VAT is all cash.
        store(m_db, 101, 0, QDate(2025, 12, 29), QStringLiteral("Алфа ООД"), 100, 120, 0,
            { { QStringLiteral("Ремонт на пералня"), 1, 80 }, { QStringLiteral("Помпа"), 2, 10 } });
        store(m_db, 102, 0, QDate(2025, 12, 30), QStringLiteral("Бета ЕООД"), 50, 0, 60,
            { { QStringLiteral("Диагностика"), 1, 50 } });
        store(m_db, 103, 0, QDate(2026, 1, 2), QStringLiteral("Гама АД"), 200, 240, 0,
            { { QStringLiteral("Телевизор"), 1, 200 } });
        // Type 2 is the credit note. It is stored with positive figures, and the register is
        // expected to turn them negative: 12 here is listed as -12.
        store(m_db, 104, 2, QDate(2026, 1, 3), QStringLiteral("Гама АД"), 10, 12, 0,
            { { QStringLiteral("Корекция"), 1, 10 } });
        // 3 x 5 + 1 x 10 makes the net 25, and the 30 with VAT is paid by bank. It is the one bank
        // payment in euro.
        store(m_db, 105, 0, QDate(2026, 3, 10), QStringLiteral("Делта"), 25, 0, 30,
            { { QStringLiteral("Кабел"), 3, 5 }, { QStringLiteral("Труд"), 1, 10 } });
    }

    static QDateEdit *date(fmSprFact &w, const char *name) { return WindowFixture::control<QDateEdit>(w, name); }
    static void trigger(fmSprFact &w, const char *name) { WindowFixture::control<QAction>(w, name)->trigger(); }

    static void period(fmSprFact &w, const QDate &from, const QDate &to)
    {
        // The dates pass through the real editors, so the window's own corrections apply, such as
        // a start after today becoming today. A finished query hides the criteria, which is why
        // tests call toggleCriteria before running another.
        date(w, "date1")->setDate(from);
        date(w, "date2")->setDate(to);
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnSpr"), Qt::LeftButton);
    }

    static QStringList numbers(const GridView *grid)
    {
        QStringList out;
        // Rows come in the order shown, after any sort or filter. The last three digits are enough
        // to tell the seeded documents apart: "0000000103" becomes "103".
        for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
            out << grid->gridModel()->rawValue(r, QStringLiteral("FactNo")).toString().right(3);
        return out;
    }

    static QString footer(const GridView *grid, const QString &key, int line)
    {
        return grid->footer()->textAt(grid->gridModel()->columnOf(key), line);
    }

    // The cells of a workbook's first sheet, read by openpyxl; dates as dd.mm.yyyy.
    static QJsonArray workbook(const QString &file)
    {
        QProcess python;
        // The file name travels as an argument of its own and reaches the script as sys.argv[1],
        // so no shell quoting is involved.
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import json,sys,datetime,openpyxl\n"
                               "s=openpyxl.load_workbook(sys.argv[1]).active\n"
                               "v=lambda c: c.strftime('%d.%m.%Y') if isinstance(c,datetime.datetime) else c\n"
                               "print(json.dumps([[v(c.value) for c in r] for r in s.iter_rows()],"
                               "ensure_ascii=False))"),
                file });
        // A timeout gives an empty array. So does output that is not JSON, for instance when the
        // script fails, and the row counts checked by the callers then do not match.
        if (!python.waitForFinished(60000))
            return {};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }

    static QStringList texts(const QJsonArray &row)
    {
        QStringList out;
        // Numbers are written with two decimals, so 100 reads "100.00". An empty cell arrives as a
        // JSON null and becomes an empty string.
        for (const QJsonValue &c : row)
            out << (c.isDouble() ? QString::number(c.toDouble(), 'f', 2) : c.toString());
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.init());
        // Today is 15.03.2026 for every test. The default period, the limit on the start date and
        // the date in the annulment note all follow from it.
        Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // The fixture must be ready by now, since the file goes into its folder and seed writes to
        // its database.
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + QStringLiteral("settings.ini"));
        // These settings are shared by the whole process, and one test switches this flag off, so
        // it is set again each time.
        CurrentSettings::current().chkDDS = true;
        m_reprinted.clear();
        seed();
    }

    void cleanup()
    {
        // The ledger test fills in the firm's details; as they are global, they are emptied for
        // the tests that follow.
        CurrentSettings::current().eFirm.clear();
        CurrentSettings::current().eBul.clear();
        CurrentSettings::current().eVat.clear();
        // The store is closed before the fixture whose folder holds its file.
        m_settings.reset();
        m_fx.cleanup();
        Clock::reset();
    }

    void opensEmptyWithItsCriteria_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::newRow("VAT registered: no net column") << true;
        QTest::newRow("not registered: the net column") << false;
    }

    void opensEmptyWithItsCriteria()
    {
        QFETCH(bool, vat);
        // init has just set the flag to true, so the test's own value goes in after it and before
        // the window is built.
        CurrentSettings::current().chkDDS = vat;
        fmSprFact w(context(), hooks());
        w.resize(1000, 600);
        // The window has to be active, not merely visible, or the focus check below would find no
        // focused widget.
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Справка издадени фактури"));
        QVERIFY(w.grid()->isEmpty());
        QVERIFY(!w.criteria()->isHidden());
        QCOMPARE(w.criteria()->pos(), QPoint(40, 25));
        QVERIFY(w.itemsPanel()->isHidden());
        // The default period runs from the first of the current month to today, both taken from
        // the pinned clock.
        QCOMPARE(date(w, "date1")->date(), QDate(2026, 3, 1));
        QCOMPARE(date(w, "date2")->date(), QDate(2026, 3, 15));
        QVERIFY(WindowFixture::control<QLineEdit>(w, "eSN")->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date(w, "date1")));
        // The net column is shown exactly when the firm is not registered for VAT.
        QCOMPARE(w.grid()->isColumnShown(QStringLiteral("endSum")), !vat);

        // F3 hides and shows the criteria.
        QTest::keyClick(&w, Qt::Key_F3);
        QVERIFY(w.criteria()->isHidden());
        QTest::keyClick(&w, Qt::Key_F3);
        QVERIFY(!w.criteria()->isHidden());

        // A start after today is today; an end before the start takes the start along.
        date(w, "date1")->setDate(QDate(2026, 4, 1));
        // 01.04 lies after the pinned today, so the start falls back to 15.03.
        QCOMPARE(date(w, "date1")->date(), QDate(2026, 3, 15));
        date(w, "date2")->setDate(QDate(2026, 3, 2));
        // The end is now 02.03, before the start of 15.03. The start moves back to it, so the
        // period never runs backwards.
        QCOMPARE(date(w, "date1")->date(), QDate(2026, 3, 2));
    }

    void periodAcrossTheChangeover()
    {
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        // The start alone is changed; the end keeps its default of 15.03.2026, so the period
        // covers all five documents.
        date(w, "date1")->setDate(QDate(2025, 12, 1));
        date(w, "date2")->setFocus();
        // Enter in a date field runs the period query.
        QTest::keyClick(date(w, "date2"), Qt::Key_Return);
        // The list is in order of date, so row 0 is document 101 and row 4 is 105. Later tests
        // pick documents by these rows.
        QCOMPARE(numbers(w.grid()), QStringList({ "101", "102", "103", "104", "105" }));
        QVERIFY(w.criteria()->isHidden());
        QVERIFY(w.notice()->isHidden());
        QVERIFY(w.grid()->isEnabled());

        // Each document in its currency, each currency summed on its own line,
        // the credit note taking back what it names.
        const GridModel *model = w.grid()->gridModel();
        // The date decides the currency: 101 is from December 2025 and shown in leva, 103 from
        // January 2026 and shown in euro.
        QCOMPARE(model->displayText(0, model->columnOf(InvoiceRegister::currencyColumn)), QStringLiteral("BGN"));
        QCOMPARE(model->displayText(2, model->columnOf(InvoiceRegister::currencyColumn)), QStringLiteral("EUR"));
        QCOMPARE(model->displayText(3, model->columnOf(QStringLiteral("idType"))), QStringLiteral("Кредитно известие"));
        QCOMPARE(model->rawValue(0, QStringLiteral("sumDDS")).toDouble(), 120.0);
        // 120 + 60 from the two documents of 2025.
        QCOMPARE(footer(w.grid(), QStringLiteral("sumDDS"), 0), QStringLiteral("180,00 лв."));
        QCOMPARE(model->rawValue(3, QStringLiteral("sumDDS")).toDouble(), -12.0);
        // 240 - 12 + 30: the credit note lowers the euro sum instead of adding to it.
        QCOMPARE(footer(w.grid(), QStringLiteral("sumDDS"), 1), QStringLiteral("258,00 €"));
        QCOMPARE(footer(w.grid(), QStringLiteral("ClientName"), 1), QStringLiteral("Общо"));
        QCOMPARE(footer(w.grid(), QStringLiteral("sumBank"), 1), QStringLiteral("30,00 €"));
        QCOMPARE(footer(w.grid(), QStringLiteral("sumCash"), 0), QStringLiteral("120,00 лв."));
        QCOMPARE(footer(w.grid(), InvoiceRegister::currencyColumn, 1), QStringLiteral("EUR"));

        // A period of this year alone has one line, in euro.
        w.toggleCriteria();
        period(w, QDate(2026, 1, 1), QDate(2026, 3, 15));
        QCOMPARE(w.grid()->gridModel()->totalLineCount(), 1);
        QCOMPARE(footer(w.grid(), QStringLiteral("sumDDS"), 0), QStringLiteral("258,00 €"));

        // An empty period says so in the notice.
        w.toggleCriteria();
        period(w, QDate(2024, 1, 1), QDate(2024, 2, 1));
        QVERIFY(w.grid()->isEmpty());
        QCOMPARE(w.notice()->text(), QStringLiteral("Няма намерени данни по зададените критерии"));
        QVERIFY(!w.notice()->isHidden());
        // An empty result is told inside the window and not in a message box, so the prompt was
        // never used.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void numberSearch()
    {
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        auto *number = WindowFixture::control<QLineEdit>(w, "eSN");
        number->setFocus();
        // Only digits, "*" and "?" can be typed; two of them are too few.
        QTest::keyClicks(number, QStringLiteral("0a- ?"));
        // Of the five characters typed, the letter, the dash and the space are refused, which
        // leaves two.
        QCOMPARE(number->text(), QStringLiteral("0?"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Warning);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Въведете повече символи за търсене"));
        QVERIFY(w.grid()->isEmpty());

        number->setText(QStringLiteral("*3"));
        QTest::keyClick(number, Qt::Key_Return);
        // Two characters are too few with a wildcard as well. The second recorded call is the
        // repeated warning.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        // Plain digits are the end of the number, as read off a paper.
        number->setText(QStringLiteral("103"));
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnSearch"), Qt::LeftButton);
        // No wildcard is needed: "103" is matched against the end of "0000000103".
        QCOMPARE(numbers(w.grid()), QStringList({ "103" }));
        QVERIFY(w.criteria()->isHidden());
        w.toggleCriteria();
        number->setText(QStringLiteral("*10?"));
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnSearch"), Qt::LeftButton);
        // The star takes the leading zeros and the question mark exactly one digit, so 0000000101
        // to 0000000105 all match.
        QCOMPARE(numbers(w.grid()), QStringList({ "101", "102", "103", "104", "105" }));
        w.toggleCriteria();
        number->setText(QStringLiteral("000000010*"));
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnSearch"), Qt::LeftButton);
        // Here the pattern gives the start of the number: its nine characters are fixed and the
        // star stands for the last digit.
        QCOMPARE(numbers(w.grid()), QStringList({ "101", "102", "103", "104", "105" }));
    }

    void filtersOnTheirColumns()
    {
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        GridView *grid = w.grid();
        // Offered on the type, the client and the annulment mark alone.
        QStringList offered;
        for (const GridColumn &c : grid->gridModel()->columns()) {
            if (c.filterable)
                offered << c.key;
        }
        QCOMPARE(offered, QStringList({ "idType", "ClientName", "Anulated" }));

        // The window is passed as the parent and so deletes the menu; the test does not.
        QMenu *menu = grid->createFilterMenu(QStringLiteral("ClientName"), &w);
        QStringList values;
        for (QAction *a : menu->actions())
            values << a->text();
        // The empty text is an entry between "(Всички)" and the names. A client is listed once,
        // although Гама АД has two documents.
        QCOMPARE(values, QStringList({ "(Всички)", "", "Алфа ООД", "Бета ЕООД", "Гама АД", "Делта" }));
        // Counting from 0, the fourth entry is Гама АД: all, the empty one, Алфа, Бета, Гама.
        menu->actions().at(4)->trigger();
        QCOMPARE(numbers(grid), QStringList({ "103", "104" }));
        // The footer sums the filtered rows: 240 - 12. Both are in euro, so that line is now the
        // first.
        QCOMPARE(footer(grid, QStringLiteral("sumDDS"), 0), QStringLiteral("228,00 €"));
        QVERIFY(WindowFixture::control<QLabel>(w, "lbCount")->text().contains(QStringLiteral("2 (филтър)")));

        // A new query starts without a filter.
        w.toggleCriteria();
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        QCOMPARE(grid->gridModel()->rowCount(), 5);
        QVERIFY(!grid->gridModel()->isFiltered());

        // The period's documents of one client, by a part of the name.
        w.toggleCriteria();
        WindowFixture::control<QLineEdit>(w, "eClient")->setText(QStringLiteral("гама"));
        // The button is pressed directly because the dates stay as they were; the client field
        // narrows the same period. The lower-case "гама" must find "Гама АД".
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnSpr"), Qt::LeftButton);
        QCOMPARE(numbers(grid), QStringList({ "103", "104" }));
        QVERIFY(WindowFixture::control<QLabel>(w, "lbCount")->text().contains(QStringLiteral("Клиент \"гама\"")));
    }

    void linesWindow()
    {
        fmSprFact w(context(), hooks());
        w.resize(1000, 600);
        QVERIFY(WindowFixture::showActive(w));
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        QAction *items = WindowFixture::control<QAction>(w, "btnItems");
        items->trigger();
        QVERIFY(items->isChecked());
        QVERIFY(!w.itemsPanel()->isHidden());
        // Bottom right, 20 from the right edge and 5 above the status bar.
        const auto *status = WindowFixture::control<QStatusBar>(w, "StatusBar");
        const auto placed = [&] {
            // QRect::right and bottom name the last pixel inside, hence the + 1. In a window 1000
            // wide the panel's right() must be 979. The lambda reads the geometry anew, so it also
            // serves after a resize.
            return w.itemsPanel()->geometry().right() + 1 == w.width() - 20
                && w.itemsPanel()->geometry().bottom() + 1 == status->geometry().top() - 5;
        };
        QVERIFY(placed());
        QVERIFY(w.itemsPanel()->width() >= 350 && w.itemsPanel()->width() <= 550);
        QVERIFY(w.itemsPanel()->height() >= 90 && w.itemsPanel()->height() <= 250);
        // After a query the first document is current, so the panel shows the two lines of 101.
        QCOMPARE(w.items()->gridModel()->rowCount(), 2);
        // A line's sum is quantity times price: 2 x 10 for the pump.
        QCOMPARE(w.items()->gridModel()->rawValue(1, QStringLiteral("Suma")).toDouble(), 20.0);
        QCOMPARE(w.items()->footer()->textAt(4), QStringLiteral("100,00 лв."));

        // It follows the current document, in that document's currency.
        w.grid()->setCurrentIndex(w.grid()->gridModel()->index(4, 1));
        QCOMPARE(w.items()->gridModel()->rawValue(0, QStringLiteral("Stooka")).toString(), QStringLiteral("Кабел"));
        // 3 x 5 + 1 x 10, now in euro, since 105 is from 2026. The lines add up to the net sum and
        // not to the 30 with VAT.
        QCOMPARE(w.items()->footer()->textAt(4), QStringLiteral("25,00 €"));

        w.resize(1100, 650);
        // The panel keeps its distance from the corner when the window grows, so its place is
        // worked out again on a resize.
        QVERIFY(placed());

        // Its close box switches the toggle off; a new query hides it too.
        QTest::mouseClick(WindowFixture::control<QToolButton>(w, "btnCloseItems"), Qt::LeftButton);
        QVERIFY(!items->isChecked());
        QVERIFY(w.itemsPanel()->isHidden());
        items->trigger();
        w.toggleCriteria();
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        // The button and the panel must agree: when a query hides the panel, the toggle is
        // released too, or the next press would only uncheck it.
        QVERIFY(!items->isChecked());
        QVERIFY(w.itemsPanel()->isHidden());
    }

    void annulmentAndReprint()
    {
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        // Row 1 is document 102, the one in leva that is paid by bank.
        w.grid()->setCurrentIndex(w.grid()->gridModel()->index(1, 1));
        // Kept so that the document can be recognised after the list has been refreshed by the
        // annulment.
        const qlonglong id = w.currentHeader()->id;

        // Refusing comes first: the document must stay valid, and No must be the default answer,
        // so that a stray Enter does not annul.
        m_fx.prompt()->answer(Answer::No);
        trigger(w, "btnAnul");
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Анулиране"));
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Моля потвърдете анулирането на фактурата!"));
        QCOMPARE(m_fx.prompt()->last().defaultAnswer, Answer::No);
        QVERIFY(!w.currentHeader()->annulled);

        m_fx.prompt()->answer(Answer::Yes);
        trigger(w, "btnAnul");
        QVERIFY(w.currentHeader()->annulled);
        // Listed where it was, with its mark and its note, and summed apart.
        const GridModel *model = w.grid()->gridModel();
        QCOMPARE(w.grid()->currentKey().toLongLong(), id);
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->previewText(1), QStringLiteral("Анулирана на 15.03.2026"));
        QCOMPARE(model->displayText(1, model->columnOf(QStringLiteral("Anulated"))), QStringLiteral("\u2713"));
        // 180 - 60: the annulled document leaves the sum of its currency.
        QCOMPARE(footer(w.grid(), QStringLiteral("sumDDS"), 0), QStringLiteral("120,00 лв."));
        // One line for leva, one for euro and one for what is annulled in leva.
        QCOMPARE(model->totalLineCount(), 3);
        QCOMPARE(footer(w.grid(), QStringLiteral("ClientName"), 2), QStringLiteral("Анулирани"));
        QCOMPARE(footer(w.grid(), QStringLiteral("sumDDS"), 2), QStringLiteral("60,00 лв."));
        QCOMPARE(footer(w.grid(), InvoiceRegister::currencyColumn, 2), QStringLiteral("BGN"));

        // No second question, and no reprint.
        m_fx.prompt()->clear();
        trigger(w, "btnAnul");
        // Annulling twice is ignored without a question. Clearing the recorded calls beforehand
        // makes the empty list meaningful.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        trigger(w, "btnReprint");
        QCOMPARE(m_fx.prompt()->texts(), QStringList { QStringLiteral("Не може да отпечатате анулирана фактура!") });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        // The refusal has to come before the hook is called, so no id may have been recorded.
        QVERIFY(m_reprinted.isEmpty());

        // Another one reprints, and its row shows what the reprint saved.
        w.grid()->setCurrentIndex(model->index(0, 1));
        w.grid()->setFocus();
        trigger(w, "btnReprint");
        QCOMPARE(m_reprinted, QList<qlonglong> { w.currentHeader()->id });
        // The hook wrote 99 straight into the database. Seeing it in the grid means that the
        // window read the row again after the hook returned.
        QCOMPARE(model->rawValue(0, QStringLiteral("sumBank")).toDouble(), 99.0);

        // Without the editor plugged in, nothing happens.
        fmSprFact bare(context(), {});
        QVERIFY(WindowFixture::showActive(bare));
        period(bare, QDate(2025, 12, 1), QDate(2026, 3, 15));
        m_fx.prompt()->clear();
        trigger(bare, "btnReprint");
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    // "Запис в PDF", right after "Експорт": the current document alone, or
    // every selected one but the annulled, through the real printing program
    // into the folder chosen the first time.
    void pdfOfTheChosenRows()
    {
        // The writer plugged in below reads this template from the fixture's data folder, so it
        // has to be there before the first PDF.
        QVERIFY(m_fx.copyTemplate(QStringLiteral("invoice_template.html")));
        const QString folder = m_fx.fresh(QStringLiteral("PDF"));
        // Declared before the window, because the writer captures it by reference and is called
        // through that window.
        QStringList written;
        InvoiceContext ctx = context();
        ctx.writePdf = [this, &written](const InvoiceDocument &document, const QString &path) {
            // The name is noted before the real printing, so the list shows which documents were
            // passed on and in what order.
            written << QFileInfo(path).fileName();
            PrintDispatch dispatch(QStringLiteral(QUILLMAR_PROGRAM_DIR), m_fx.work());
            // The starter waits for the printing program for up to 240 seconds, so the PDF is
            // finished by the time the test opens it.
            dispatch.setStarter(PrintDispatch::waitingStarter(240000));
            return InvoicePrint::writePdf(document, m_fx.data(), dispatch, path);
        };
        fmSprFact w(ctx, hooks());
        QVERIFY(WindowFixture::showActive(w));
        const QList<QAction *> actions = WindowFixture::control<QToolBar>(w, "ToolBar")->actions();
        const qsizetype exportAt = actions.indexOf(WindowFixture::control<QAction>(w, "btnExport"));
        // indexOf gives -1 for a missing action; the second half makes sure there is a next action
        // to look at.
        QVERIFY(exportAt >= 0 && exportAt + 1 < actions.size());
        QCOMPARE(actions.at(exportAt + 1)->objectName(), QStringLiteral("btnPdf"));
        QCOMPARE(actions.at(exportAt + 1)->text(), QStringLiteral("Запис в PDF"));

        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        const GridModel *model = w.grid()->gridModel();
        const auto fileOf = [model](int row) {
            return model->rawValue(row, QStringLiteral("FactNo")).toString() + QStringLiteral(".pdf");
        };
        // The first shown column has a cell on screen to click; a hidden one would have no area at
        // all.
        const int column = w.grid()->shownColumns().first();
        const auto click = [&w, model, column](int row, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, modifiers,
                w.grid()->visualRect(model->index(row, column)).center());
        };

        // The current row alone; the folder is asked for.
        click(0, Qt::NoModifier);
        // The folder is queued before the action, which asks for it while it runs.
        m_fx.prompt()->choose(folder);
        trigger(w, "btnPdf");
        QCOMPARE(written, QStringList { fileOf(0) });
        // One call for choosing the folder and one for the closing message.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(m_fx.prompt()->calls().first().kind, ScriptedPrompt::Kind::ChooseFolder);
        QCOMPARE(
            m_fx.prompt()->last().text, QStringLiteral("Записан е 1 файл в папка %1.").arg(QDir::cleanPath(folder)));

        // Rows chosen with Ctrl come in the order shown, not in the order clicked.
        click(3, Qt::NoModifier);
        click(0, Qt::ControlModifier);
        // Row 3 was clicked first, yet row 0 leads, so the files are written in the order of the
        // list.
        QCOMPARE(w.grid()->chosenKeys(), (QVariantList { model->rowKey(0), model->rowKey(3) }));
        click(0, Qt::ControlModifier);
        // A second Ctrl click on a chosen row takes it out again.
        QCOMPARE(w.grid()->chosenKeys(), QVariantList { model->rowKey(3) });

        // The third one annulled; rows two to four chosen with Shift.
        click(2, Qt::NoModifier);
        m_fx.prompt()->answer(Answer::Yes);
        trigger(w, "btnAnul");
        // The question about annulling and the earlier calls are dropped, so that the counts below
        // belong to the second run alone.
        m_fx.prompt()->clear();
        written.clear();
        click(1, Qt::NoModifier);
        click(3, Qt::ShiftModifier);
        // Shift chooses rows 1 to 3 inclusive, with the annulled row 2 among them. It is left out
        // when writing, not when choosing.
        QCOMPARE(w.grid()->chosenKeys().size(), 3);
        trigger(w, "btnPdf");
        QCOMPARE(written, (QStringList { fileOf(1), fileOf(3) }));
        // The closing message is the only call: the folder chosen the first time is reused without
        // asking.
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        // The message names what was left out. Chopping four characters takes off ".pdf" and
        // leaves the bare document number.
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Записани са 2 файла в папка %1.\nАнулираните документи не се записват: № %2.")
                .arg(QDir::cleanPath(folder), fileOf(2).chopped(4)));
        // Row 0 comes from the first run, rows 1 and 3 from the second; all three lie in the same
        // folder.
        for (int row : { 0, 1, 3 }) {
            const QString path = folder + fileOf(row);
            // The files name clients and sums, so neither the group nor others may have read
            // permission.
            QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            QProcess text;
            text.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
            QVERIFY(text.waitForFinished(30000));
            // simplified turns line breaks and runs of spaces into single spaces, so a phrase is
            // found even when the page wraps it.
            const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
            QVERIFY2(printed.contains(QStringLiteral("№ ") + fileOf(row).chopped(4)), qPrintable(printed));
            QVERIFY2(
                printed.contains(model->rawValue(row, QStringLiteral("ClientName")).toString()), qPrintable(printed));
        }
        QVERIFY(!QFileInfo::exists(folder + fileOf(2)));

        // Without the writer plugged in, nothing happens.
        fmSprFact bare(context(), {});
        QVERIFY(WindowFixture::showActive(bare));
        period(bare, QDate(2025, 12, 1), QDate(2026, 3, 15));
        m_fx.prompt()->clear();
        trigger(bare, "btnPdf");
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void layoutKeptAndDiscarded()
    {
        {
            fmSprFact w(context(), hooks());
            QVERIFY(WindowFixture::showActive(w));
            // The address column is hidden by design, so finding it shown later can only come from
            // the saved layout.
            w.grid()->setColumnShown(QStringLiteral("ClientAdres"), true);
            trigger(w, "mnSaveLayout");
            QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Настройките са записани успешно"));
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        }
        QVERIFY(!m_settings->bytes(fmSprFact::layoutKey, fmSprFact::layoutValue).isEmpty());
        fmSprFact again(context(), hooks());
        QVERIFY(WindowFixture::showActive(again));
        // A second window, built with the same settings, has to pick up the stored layout as it
        // opens.
        QVERIFY(again.grid()->isColumnShown(QStringLiteral("ClientAdres")));
        trigger(again, "mnRestoreLayout");
        // Restoring does not rearrange the open window: it empties the stored layout and ends with
        // Reopen, and the next window built comes up as designed.
        QCOMPARE(again.result(), fmSprFact::Reopen);
        QVERIFY(m_settings->bytes(fmSprFact::layoutKey, fmSprFact::layoutValue).isEmpty());
        fmSprFact designed(context(), hooks());
        QVERIFY(WindowFixture::showActive(designed));
        QVERIFY(!designed.grid()->isColumnShown(QStringLiteral("ClientAdres")));

        // A damaged layout is ignored.
        m_settings->setBytes(fmSprFact::layoutKey, fmSprFact::layoutValue, QByteArray("garbage"));
        fmSprFact damaged(context(), hooks());
        QVERIFY(WindowFixture::showActive(damaged));
        // Opening must survive bytes that are no layout, with the designed columns still there.
        QVERIFY(damaged.grid()->isColumnShown(QStringLiteral("ClientName")));
    }

    void paperAndFileReadBack()
    {
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        // Nothing to print or export yet.
        trigger(w, "btnPrint");
        trigger(w, "btnExport");
        // Both actions do nothing on an empty list; not even a dialog appears.
        QVERIFY(m_fx.prompt()->calls().isEmpty());

        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        m_fx.prompt()->answer(Answer::Yes);
        // Row 3 is the credit note 104. Annulling it tests that a negative document leaves the
        // sums correctly.
        w.grid()->setCurrentIndex(w.grid()->gridModel()->index(3, 1));
        trigger(w, "btnAnul");

        // "Печат" asks for the printer; cancelled, nothing more.
        m_fx.prompt()->clear();
        // An empty choice stands for a dialog that was cancelled.
        m_fx.prompt()->choose(QString());
        trigger(w, "btnPrint");
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::PrintDialog);
        const QString pdf = m_fx.root() + QStringLiteral("list.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The print dialog is scripted, so the paper itself is made here by the grid's printer
        // with the window's own options, into a PDF that can be read.
        GridPrinter paper(*w.grid(), fmSprFact::printOptions());
        paper.preparePrinter(printer);
        QCOMPARE(paper.print(printer), 1);
        QProcess text;
        // The -layout option keeps the text in place on the page, so a row's cells stay on one
        // line.
        text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Фактури")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("Стр.1 от 1")));
        QVERIFY(printed.contains(QStringLiteral("180,00 лв.")));
        // 240 + 30: with the credit note annulled, its -12 no longer lowers the euro sum and
        // stands on its own line instead.
        QVERIFY(printed.contains(QStringLiteral("270,00 €")));
        QVERIFY(printed.contains(QStringLiteral("Анулирани")));
        QVERIFY(printed.contains(QStringLiteral("-12,00 €")));
        QVERIFY(printed.contains(QStringLiteral("Анулирана на 15.03.2026")));

        const QString file = m_fx.root() + QStringLiteral("Invoices.xlsx");
        m_fx.prompt()->choose(file);
        trigger(w, "btnExport");
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::SaveFile);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Експорт в Excel"));
        QVERIFY(m_fx.prompt()->last().text.endsWith(QStringLiteral("Invoices")));
        const QJsonArray rows = workbook(file);
        // One row of captions, five documents and three lines of sums. Document rows therefore
        // begin at 1, and the sums at 6.
        QCOMPARE(rows.size(), 1 + 5 + 3);
        QCOMPARE(texts(rows.at(0).toArray()),
            QStringList({ "Вид документ", "No на фактура", "Дата", "Клиент", "Адрес", "МОЛ", "Номер по НДР", "Булстат",
                "без ДДС", "ДДС", "Стойност", "По сметка", "В брой", "Валута", "Забележка" }));
        // The annulled credit note: its figures negative, the recipient's VAT
        // number as its tax number.
        QCOMPARE(texts(rows.at(4).toArray()),
            QStringList(
                { "Кредитно известие", "0000000104", "03.01.2026", "Гама АД", "Варна", "Петър Петров", "BG123456789",
                    "123456789", "-10.00", "-2.00", "-12.00", "0.00", "-12.00", "EUR", "Анулирана на 15.03.2026" }));
        QCOMPARE(rows.at(1).toArray().at(13).toString(), QStringLiteral("BGN"));
        // The sums of each currency under the rows, named; the annulled apart.
        QCOMPARE(texts(rows.at(6).toArray()).mid(10, 4), QStringList({ "180.00", "60.00", "120.00", "BGN" }));
        QCOMPARE(texts(rows.at(6).toArray()).at(3), QStringLiteral("Общо"));
        // 240 in cash and 30 by bank; the annulled credit note is not in this line.
        QCOMPARE(texts(rows.at(7).toArray()).mid(10, 4), QStringList({ "270.00", "30.00", "240.00", "EUR" }));
        QCOMPARE(texts(rows.at(8).toArray()).at(3), QStringLiteral("Анулирани"));
        QCOMPARE(texts(rows.at(8).toArray()).mid(10, 4), QStringList({ "-12.00", "0.00", "-12.00", "EUR" }));
    }

    // "Дневник продажби": one row per listed document in date order, with its
    // type's code, identifiers and figures, a credit note negative, and a
    // labelled line of sums per currency, the annulled ones apart.
    void salesLedger()
    {
        // The firm's details head the ledger. They live in the shared settings, and cleanup
        // empties them.
        CurrentSettings::current().eFirm = QStringLiteral("Сервиз ООД");
        CurrentSettings::current().eBul = QStringLiteral("200300400");
        CurrentSettings::current().eVat = QStringLiteral("BG200300400");
        fmSprFact w(context(), hooks());
        QVERIFY(WindowFixture::showActive(w));
        trigger(w, "btnLedger");
        // Before a query there is nothing to list, so the action ends without asking for a file
        // name.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        // Changed before the query, so that the window loads it. An identifier of ten zeros must
        // come out as an empty cell.
        m_db.update(QStringLiteral("FactData"), { { QStringLiteral("ClientBul"), QStringLiteral("0000000000") } },
            QStringLiteral("idFact = ?"), { 102 });
        period(w, QDate(2025, 12, 1), QDate(2026, 3, 15));
        // Sorted another way on screen: the ledger keeps the order of dates.
        w.grid()->gridModel()->sortBy(
            { { w.grid()->gridModel()->columnOf(QStringLiteral("ClientName")), Qt::DescendingOrder } });
        m_fx.prompt()->answer(Answer::Yes);
        // After the sort the rows no longer follow the dates, so the document is looked up by its
        // key. The key is the record's id and not the seeded number, hence the query.
        w.grid()->setCurrentIndex(w.grid()->gridModel()->index(
            w.grid()->gridModel()->rowOfKey(m_db.scalar(QStringLiteral("SELECT id FROM FactData "
                                                                       "WHERE idFact = 105"))),
            1));
        trigger(w, "btnAnul");

        const QString file = m_fx.root() + QStringLiteral("ledger.xlsx");
        m_fx.prompt()->choose(file);
        trigger(w, "btnLedger");
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::SaveFile);
        QVERIFY(m_fx.prompt()->last().text.endsWith(QStringLiteral("Дневник продажби")));
        const QJsonArray rows = workbook(file);
        // Three title rows, one of captions, five documents and three lines of sums; documents
        // start at row 4.
        QCOMPARE(rows.size(), 3 + 1 + 5 + 3);
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("Дневник продажби"));
        QCOMPARE(rows.at(1).toArray().at(0).toString(), QStringLiteral("Сервиз ООД, ЕИК 200300400, ДДС № BG200300400"));
        QVERIFY(rows.at(2).toArray().at(0).toString().contains(QStringLiteral("01.12.2025 - 15.03.2026")));
        QCOMPARE(texts(rows.at(3).toArray()),
            QStringList({ "Вид на документа", "Номер на документа", "Дата", "Получател", "ЕИК", "ДДС №",
                "Данъчна основа", "ДДС", "Общо", "Валута", "Анулиран" }));
        QCOMPARE(texts(rows.at(4).toArray()),
            QStringList({ "01", "0000000101", "29.12.2025", "Алфа ООД", "123456789", "BG123456789", "100.00", "20.00",
                "120.00", "BGN", "Не" }));
        // A private person has no identifier.
        QCOMPARE(texts(rows.at(5).toArray()).mid(3, 3), QStringList({ "Бета ЕООД", "", "BG123456789" }));
        // The stored type 2 becomes the code "03", while the ordinary invoice of type 0 above
        // becomes "01".
        QCOMPARE(texts(rows.at(7).toArray()),
            QStringList({ "03", "0000000104", "03.01.2026", "Гама АД", "123456789", "BG123456789", "-10.00", "-2.00",
                "-12.00", "EUR", "Не" }));
        // Row 8 is document 105, the one just annulled. It stays in its place by date and is
        // merely marked.
        QCOMPARE(texts(rows.at(8).toArray()).at(10), QStringLiteral("Да"));
        // 100 + 50 net, 20 + 10 VAT and 120 + 60 in total.
        QCOMPARE(texts(rows.at(9).toArray()).mid(3),
            QStringList({ "Общо", "", "", "150.00", "30.00", "180.00", "BGN", "" }));
        // 200 - 10 net, 40 - 2 VAT and 240 - 12 in total; 105 is annulled and left out.
        QCOMPARE(texts(rows.at(10).toArray()).mid(3),
            QStringList({ "Общо", "", "", "190.00", "38.00", "228.00", "EUR", "" }));
        // Document 105 alone: 25 net and 5 VAT make 30.
        QCOMPARE(texts(rows.at(11).toArray()).mid(3),
            QStringList({ "Анулирани", "", "", "25.00", "5.00", "30.00", "EUR", "" }));
    }
};

QTEST_MAIN(TestFmSprFact)
#include "test_fmsprfact.moc"
