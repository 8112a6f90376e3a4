/*
 * Drives the invoice window through its own controls, found by object name, and checks what the
 * fields, the grid and the document hold afterwards. Each test builds its own window from
 * context() after init() has laid out the database, the settings file, the clock and the firm's
 * data. Questions and messages go through the fixture's scripted prompt, so a test sets the answer
 * first and then checks the count and wording of the calls. Real modal windows block their caller,
 * so whenModal() queues what to do in them beforehand. The clock and CurrentSettings are shared by
 * the whole process, and for that reason init() sets both again before each run.
 */
#include "common/Clock.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "invoice/Client.h"
#include "invoice/frmClients.h"
#include "invoice/frmInvoice.h"
#include "invoice/frmIzbor.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/DateField.h"
#include "widgets/MoneyBox.h"
#include "widgets/fmMess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

// Qt Test runs the private slots as tests. A slot named with _data fills a table for the slot of
// the same name, which then runs once per row and reads the columns with QFETCH by exact name and
// type.
class TestInvoiceEditor : public QObject {
    Q_OBJECT

private:
    // Declared before m_db because members are initialised in order of declaration and the
    // reference below is bound from it.
    WindowFixture m_fx;
    // Bound once, when the test object is built and before the first init(), so it relies on the
    // fixture keeping the same Database object from test to test.
    Database &m_db = m_fx.db();
    // Null until init() creates it and again after cleanup(). Windows get only a raw pointer to
    // it, so they must be gone before cleanup() runs; as locals of the test slots they are.
    std::unique_ptr<SettingsStore> m_settings;

    // Returns a new context by value, so a test can add its own callbacks to its copy without
    // touching other tests. The database and settings pointers in it are borrowed, and it is to be
    // called only after init().
    InvoiceContext context()
    {
        InvoiceContext ctx;
        ctx.db = &m_db;
        ctx.settings = m_settings.get();
        ctx.documentsFolder = m_fx.root();
        ctx.workFolder = m_fx.work();
        return ctx;
    }

    // Fills the issuing firm's data. It has to run before the window is built; a test that needs a
    // firm without VAT registration calls it again with false, replacing what init() set.
    static void firm(bool vat)
    {
        CurrentSettings &s = CurrentSettings::current();
        // Starting from a default object drops whatever an earlier test left in the shared
        // settings, such as the firm name changed in publisherChangesVatRegistration().
        s = CurrentSettings();
        s.eFirm = QStringLiteral("Ремонт ЕООД");
        s.eAdres = QStringLiteral("София, ул. Лом 1");
        s.eBul = QStringLiteral("200300400");
        s.eMol = QStringLiteral("Петър Петров");
        s.eVat = QStringLiteral("BG200300400");
        // Only this flag differs between the two kinds of firm. eVat stays filled in both, so an
        // empty srcVAT in opensNew() must come from the flag and not from missing data.
        s.chkDDS = vat;
    }

    // The callers use the result at once, so both the object name and the widget type have to
    // match a control of the window.
    template <typename T> static T *c(const QWidget &w, const char *name) { return WindowFixture::control<T>(w, name); }
    static QString text(const QWidget &w, const char *name) { return c<QLineEdit>(w, name)->text(); }
    static void click(const QWidget &w, const char *name)
    {
        // A simulated mouse click goes through normal event handling, so a disabled button ignores
        // it, just as it would ignore the operator.
        QTest::mouseClick(c<QPushButton>(w, name), Qt::LeftButton);
    }

    // Types one line as the operator does: "Добавяне", the four cells, F10.
    static void typeLine(
        frmInvoice &w, const QString &item, double quantity, double price, const QString &unit = QStringLiteral("бр."))
    {
        // Opens the line for editing, so it must come before the cells are filled. The default
        // unit refuses fractions, as the "half a piece" row shows; tests with quantities such as
        // 0,5 pass "метри" instead.
        click(w, "lbIns");
        c<QLineEdit>(w, "eStoka")->setText(item);
        c<QComboBox>(w, "cbMerka")->setCurrentText(unit);
        c<MoneyBox>(w, "eAmnt")->setValue(quantity);
        c<MoneyBox>(w, "eCena")->setValue(price);
        // The key goes to the window and not to a cell. Nothing is checked here whether the line
        // was posted: wrongLineGoesBack() uses this helper for lines that must stay open.
        QTest::keyClick(&w, Qt::Key_F10);
    }

    // The inner edit gives the raw text, which can differ from value() while the text cannot be
    // read as a number.
    static QLineEdit *edit(MoneyBox *box) { return box->findChild<QLineEdit *>(); }

    // Puts `input` into the box as the operator would: typed key by key (a key
    // event carries each character, digits of other scripts too), set as a whole
    // or pasted from the clipboard.
    static void enter(MoneyBox *box, const QString &input, const QString &how)
    {
        // Typed characters go in at the cursor or over the selection, so the caller selects the
        // old text first. The other two ways replace the whole text by themselves.
        if (how == QLatin1String("typed")) {
            for (const QChar ch : input) {
                // keyClicks() turns each character into Latin-1, which would lose an Arabic-Indic
                // or full-width digit. Those characters are sent in hand-made key events that
                // carry the text itself.
                if (ch.unicode() < 128) {
                    QTest::keyClicks(box, QString(ch));
                    continue;
                }
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                // sendEvent() delivers before it returns, so an event on the stack is enough here;
                // a posted event would have to be on the heap.
                QApplication::sendEvent(box, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(box, &release);
            }
        } else if (how == QLatin1String("set")) {
            // Goes straight to the inner edit, past the key handling of the box, so a filter on
            // key presses alone would not catch it.
            edit(box)->setText(input);
        } else {
            QApplication::clipboard()->setText(input);
            // The selection makes the paste replace the old number; without it the clipboard text
            // would be mixed into the existing digits.
            edit(box)->selectAll();
            edit(box)->paste();
        }
    }

    static QString cell(const frmInvoice &w, int row, int column)
    {
        const GridView *grid = c<GridView>(w, "grid");
        // Reads the text as displayed, with rounding and currency sign, so 0,495 reads as "0,50
        // €". In the tests column 1 is the item, 2 the unit, 3 the quantity, 4 the price and 5 the
        // line sum.
        return grid->model()->index(row, column).data().toString();
    }

    // Runs `act` when the next modal window is up.
    void whenModal(std::function<void(QWidget *)> act)
    {
        // The zero timer fires once an event loop runs, which here is the loop of the modal window
        // itself. So whenModal() must be called before the step that opens the window, and the
        // action must close that window, or the opening call would not return. Locals captured by
        // reference stay valid because the test is blocked meanwhile.
        QTimer::singleShot(0, this, [act] {
            QWidget *modal = QApplication::activeModalWidget();
            // In a lambda QVERIFY returns only from the lambda. Without a modal window the test is
            // marked as failed, but the slot goes on after the trigger.
            QVERIFY(modal);
            act(modal);
        });
    }

    // Accounts differ only in id, name and the DDS flag; the IBAN and BIC are the same for all.
    // The IBAN is stored without spaces, while opensNew() expects it shown in groups of four.
    void addBank(int id, const QString &name, bool vatAccount)
    {
        m_db.insert(QStringLiteral("NewBank"),
            { { QStringLiteral("id"), id }, { QStringLiteral("Bank"), name },
                { QStringLiteral("IBAN"), QStringLiteral("BG80BNBG96611020345678") },
                { QStringLiteral("BIC"), QStringLiteral("BNBGBGSD") }, { QStringLiteral("DDS"), vatAccount } });
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so rows share no
    // documents, clients or settings.
    void init()
    {
        // Comes first because the settings path and the database rows below need it. A failure
        // here makes Qt Test skip the test function.
        QVERIFY(m_fx.init());
        // The file name is appended directly, so root() has to end with a separator for the file
        // to lie inside that folder.
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + QStringLiteral("settings.ini"));
        // The place and the person who issues the document; opensNew() expects both in the new
        // invoice, and publisherChangesVatRegistration() expects the place to return.
        m_settings->setString(QStringLiteral("Fact place"), QStringLiteral("София"));
        m_settings->setString(QStringLiteral("Fact systavil"), QStringLiteral("Иван Иванов"));
        // The fixed day keeps the expected dates and the euro amounts independent of the day on
        // which the tests run.
        Clock::set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        firm(true);
        // Documents issued before: a new one is numbered without asking.
        m_db.insert(QStringLiteral("FactData"),
            { { QStringLiteral("idFact"), 999 }, { QStringLiteral("FactNo"), QStringLiteral("0000000999") } });
    }

    // Runs after a failed test too, so a failure does not leave the clock fixed for the next one.
    void cleanup()
    {
        // Released before the fixture is cleaned up, because its file lies under the fixture's
        // root.
        m_settings.reset();
        Clock::reset();
        m_fx.cleanup();
    }

    // The header of column 5 contains a lookalike letter, written as an escape to keep it visible.
    // With a Cyrillic letter in its place the comparison in opensNew() would fail.
    void opensNew_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sum");
        // The last letter of "Сумa" is a Latin a.
        QTest::newRow("VAT") << true << "ДАНЪЧНА ФАКТУРА"
                             << "Цена без ДДС"
                             << "Сум\u0061 без ДДС";
        QTest::newRow("without VAT") << false << "ОПРОСТЕНА ФАКТУРА"
                                     << "Цена"
                                     << "Сум\u0061";
    }

    void opensNew()
    {
        QFETCH(bool, vat);
        QFETCH(QString, type);
        QFETCH(QString, price);
        QFETCH(QString, sum);
        firm(vat);
        // The account and the setting that names it must exist before the window is built, since
        // it is the new window that is expected to show them.
        addBank(1, QStringLiteral("Банка А"), false);
        m_settings->setInteger(QStringLiteral("idBank"), 1);
        InvoiceContext ctx = context();
        frmInvoice w(ctx);
        // isVisible() is true only once the window is shown, and the tests that check the focus
        // also need it to be active.
        QVERIFY(WindowFixture::showActive(w));

        QCOMPARE(w.windowTitle(), QStringLiteral("Фактура"));
        QCOMPARE(c<QComboBox>(w, "cxType")->currentText(), type);
        QCOMPARE(c<QComboBox>(w, "cxType")->count(), 3);
        // The highest number in the database is 999, so the next is 1000, padded with zeros to ten
        // digits.
        QCOMPARE(text(w, "cxNo"), QStringLiteral("№ 0000001000"));
        QCOMPARE(text(w, "cxDate"), QStringLiteral("02.03.2026"));
        QCOMPARE(text(w, "datePol"), QStringLiteral("02.03.2026"));
        QCOMPARE(text(w, "cxPlace"), QStringLiteral("София"));
        QCOMPARE(text(w, "cxSyst"), QStringLiteral("Иван Иванов"));
        QCOMPARE(text(w, "srcName"), QStringLiteral("Ремонт ЕООД"));
        // Only a firm registered for VAT has a VAT number to show.
        QCOMPARE(text(w, "srcVAT"), vat ? QStringLiteral("BG200300400") : QString());
        QVERIFY(c<QLineEdit>(w, "srcName")->isReadOnly());
        QCOMPARE(c<QCheckBox>(w, "chkDDS")->isVisible(), vat);
        // For a firm without VAT the box is ticked although hidden. For a registered firm it
        // starts clear, which means that typed prices are without VAT.
        QCOMPARE(c<QCheckBox>(w, "chkDDS")->isChecked(), !vat);
        QVERIFY(c<QCheckBox>(w, "chkCash")->isChecked());
        QVERIFY(!c<QCheckBox>(w, "chkBank")->isChecked());
        // Payment starts as cash only, and the amount of a payment kind that is not ticked cannot
        // be edited.
        QVERIFY(!c<MoneyBox>(w, "eBank")->isEnabled());
        QCOMPARE(c<QLabel>(w, "bankAccount")->text(), QStringLiteral("Банка А"));
        QCOMPARE(c<QLabel>(w, "bankIBAN")->text(), QStringLiteral("IBAN: BG80 BNBG 9661 1020 3456 78"));
        QCOMPARE(c<QLabel>(w, "bankBIC")->text(), QStringLiteral("BIC: BNBGBGSD"));
        QCOMPARE(w.document().bankAccountId, 1LL);
        const QAbstractItemModel *model = c<GridView>(w, "grid")->model();
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), price);
        QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), sum);
        // Amounts in the currency of the document's date: euro in 2026.
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("0,00 €"));
        QVERIFY(c<QPushButton>(w, "btnPrn")->isEnabled());
        // The reference number belongs to notes; oneLineOnNotes() checks that it opens when the
        // type changes.
        QVERIFY(!c<QLineEdit>(w, "eRefNo")->isEnabled());
        // The button that posts a line shows only while a line is being edited.
        QVERIFY(!c<QPushButton>(w, "lbRec")->isVisible());
    }

    void remembersOnlyAnOrdinaryAccount()
    {
        addBank(2, QStringLiteral("ДДС сметка"), true);
        // The setting names an account that does exist, so the empty label and the id 0, meaning
        // no account, can only come from its DDS flag.
        m_settings->setInteger(QStringLiteral("idBank"), 2);
        frmInvoice w(context());
        QCOMPARE(c<QLabel>(w, "bankAccount")->text(), QString());
        QCOMPARE(w.document().bankAccountId, 0LL);
    }

    void linesAndTotals()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // The spaces around the item are there to be trimmed; cell 0,1 below is compared without
        // them.
        typeLine(w, QStringLiteral("  Ремонт "), 1, 100);
        QVERIFY(!w.isEditingLine());
        typeLine(w, QStringLiteral("Кабел"), 0.5, 0.99, QStringLiteral("метри"));
        QCOMPARE(cell(w, 0, 1), QStringLiteral("Ремонт"));
        QCOMPARE(cell(w, 1, 2), QStringLiteral("метри"));
        QCOMPARE(cell(w, 1, 3), QStringLiteral("0,500"));
        QCOMPARE(cell(w, 1, 4), QStringLiteral("0,99 €"));
        // The base is the sum of the line sums as shown: 100,00 + 0,50 (0,5 × 0,99
        // is the decimal half 0,495, whatever its binary product), not 100,495.
        QCOMPARE(cell(w, 1, 5), QStringLiteral("0,50 €"));
        QCOMPARE(text(w, "cxSum"), QStringLiteral("100,50 €"));
        // VAT is 20% of the rounded base: 100,50 × 0,20 = 20,10, and the two together give 120,60.
        QCOMPARE(text(w, "cxDDS"), QStringLiteral("20,10 €"));
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("120,60 €"));
        // With cash as the only payment kind, the cash amount follows the total without being
        // typed.
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 120.6);

        // An edit moves the sums; a cancelled one leaves them.
        c<GridView>(w, "grid")->setCurrentKey(0);
        // lbEdit works on the current row of the grid, so a row is chosen first. The choice
        // survives the cancel below, and the second click edits the same line.
        click(w, "lbEdit");
        QVERIFY(w.isEditingLine());
        QVERIFY(c<QPushButton>(w, "lbRec")->isVisible());
        // The exit button is closed off while a line is open, so the line has to be posted or
        // cancelled first.
        QVERIFY(!c<QPushButton>(w, "btnExit")->isEnabled());
        c<MoneyBox>(w, "eCena")->setValue(105);
        click(w, "lbCancel");
        QCOMPARE(text(w, "cxSum"), QStringLiteral("100,50 €"));
        click(w, "lbEdit");
        c<MoneyBox>(w, "eCena")->setValue(105);
        click(w, "lbRec");
        // The line sums are now 105,00 and 0,50.
        QCOMPARE(text(w, "cxSum"), QStringLiteral("105,50 €"));
        QCOMPARE(w.document().lineCount(), 2);
        // Covers the whole test: adding, editing and cancelling lines must not ask or report
        // anything.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void pricesTypedWithVat()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Ticked before the line is typed, so that the 10 entered below is taken as a price with
        // VAT included.
        c<QCheckBox>(w, "chkDDS")->setChecked(true);
        typeLine(w, QStringLiteral("Услуга"), 3, 10);
        // 10 / 1,2 is kept rounded to six decimals, 8,333333. Three of them make 24,999999, shown
        // as 25,00; VAT adds 5,00, which brings the total back to the 3 × 10 that was typed.
        QCOMPARE(w.document().lines().first().price, 8.333333);
        QCOMPARE(text(w, "cxSum"), QStringLiteral("25,00 €"));
        QCOMPARE(text(w, "cxDDS"), QStringLiteral("5,00 €"));
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("30,00 €"));
        // Edited again, the price shows as typed and stays what it was.
        click(w, "lbEdit");
        // 8,333333 × 1,2 is 9,9999996, which has to appear as 10. Posting it unchanged divides
        // again and must give the same stored price, so repeated edits do not make it drift.
        QCOMPARE(c<MoneyBox>(w, "eCena")->value(), 10.0);
        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(w.document().lines().first().price, 8.333333);
    }

    // Each row breaks one rule and names the control that must receive the keyboard. The last row
    // fails only because of the default unit, which takes whole quantities.
    void wrongLineGoesBack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("focus");
        QTest::newRow("quantity 0") << "Кабел" << 0.0 << 5.0 << "eAmnt";
        QTest::newRow("price 0") << "Кабел" << 1.0 << 0.0 << "eCena";
        QTest::newRow("no item") << "" << 1.0 << 5.0 << "eStoka";
        QTest::newRow("half a piece") << "Кабел" << 1.5 << 5.0 << "eAmnt";
    }

    void wrongLineGoesBack()
    {
        QFETCH(QString, item);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, focus);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, item, quantity, price);
        // The refused line stays open with what was typed, and the focus alone shows what is
        // wrong. Unlike text that cannot be read as a number, it brings up no message.
        QVERIFY(w.isEditingLine());
        QCOMPARE(QApplication::focusWidget(), c<QWidget>(w, focus.toLatin1().constData()));
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        // Corrected in place, it is posted as the same line.
        c<QLineEdit>(w, "eStoka")->setText(QStringLiteral("Кабел"));
        c<MoneyBox>(w, "eAmnt")->setValue(2);
        c<MoneyBox>(w, "eCena")->setValue(5);
        QTest::keyClick(&w, Qt::Key_F10);
        QVERIFY(!w.isEditingLine());
        // A count of 1 shows that the refused attempt left no line of its own behind.
        QCOMPARE(w.document().lineCount(), 1);
        QCOMPARE(text(w, "cxSum"), QStringLiteral("10,00 €"));
    }

    // The exact products are 0,495, 0,015, 2,475, 0,025 and 0,425, each halfway between two cents.
    // Rounding half to even would give 0,02 and 0,42 in the last two rows, so those rows tell it
    // apart from rounding up.
    void halfCentLineSums_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("sum");
        QTest::newRow("0,5 × 0,99") << 0.5 << 0.99 << "0,50 €";
        QTest::newRow("1,5 × 0,01") << 1.5 << 0.01 << "0,02 €";
        QTest::newRow("3 × 0,825") << 3.0 << 0.825 << "2,48 €";
        QTest::newRow("0,5 × 0,05") << 0.5 << 0.05 << "0,03 €";
        QTest::newRow("2,5 × 0,17") << 2.5 << 0.17 << "0,43 €";
    }

    // A line sum that is a decimal half of a cent goes up, in the list and in the base.
    void halfCentLineSums()
    {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, sum);
        // Without VAT the total equals the base, so one expected text serves the cell, the base
        // and the total.
        firm(false);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Кабел"), quantity, price, QStringLiteral("метри"));
        QVERIFY(!w.isEditingLine());
        QCOMPARE(cell(w, 0, 5), sum);
        QCOMPARE(text(w, "cxSum"), sum);
        QCOMPARE(text(w, "cxSumDDS"), sum);
    }

    void unreadableNumberIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        // Nine inputs, two fields and three ways of entry make 54 rows. The last input is one
        // above the upper limit of 999 999 999: its text is a plain number, yet it must be refused
        // like the rest.
        const QStringList inputs { QStringLiteral("1e308"), QStringLiteral("NaN"), QStringLiteral("inf"),
            QStringLiteral("1,2,3"),
            // Arabic-Indic, Extended Arabic-Indic and full-width digits.
            QStringLiteral("١٢٣"), QStringLiteral("۱۲"), QStringLiteral("１２"),
            // Digits and Arabic-Indic digits mixed, and a number past the field's range.
            QStringLiteral("1٢"), QStringLiteral("1000000000") };
        // Each field has its own message because the limits are written with its number of
        // decimals, three for the quantity and five for the price.
        const QList<std::pair<QString, QString>> fields {
            { QStringLiteral("eAmnt"), QStringLiteral("Моля, въведете число от 0,000 до 999 999 999,000.") },
            { QStringLiteral("eCena"), QStringLiteral("Моля, въведете число от 0,00000 до 999 999 999,00000.") },
        };
        for (const auto &[field, message] : fields) {
            for (const QString &input : inputs) {
                for (const QString &how : { QStringLiteral("typed"), QStringLiteral("set"), QStringLiteral("pasted") })
                    QTest::addRow("%s %s %s", qPrintable(field), qPrintable(input), qPrintable(how))
                        << field << input << how << message;
            }
        }
    }

    // What the field cannot read is never posted as a line of 0: a message, the
    // keyboard back in the field with the text as typed, and no line until mended.
    void unreadableNumberIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, how);
        QFETCH(QString, message);
        firm(false);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // A complete valid line is filled in first, so the text put in afterwards is the only
        // possible reason for a refusal.
        click(w, "lbIns");
        c<QLineEdit>(w, "eStoka")->setText(QStringLiteral("Кабел"));
        c<MoneyBox>(w, "eAmnt")->setValue(2);
        c<MoneyBox>(w, "eCena")->setValue(5);
        auto *box = c<MoneyBox>(w, field.toLatin1().constData());
        box->setFocus();
        // Selected so that the first typed character replaces the old number instead of joining
        // it.
        box->selectAll();
        enter(box, input, how);
        // The box must let the text in unchanged. If it dropped characters, "1,2,3" could turn
        // into a readable number and be posted without a word.
        QCOMPARE(edit(box)->text(), input);
        QVERIFY(!box->isAcceptable());

        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(w.document().lineCount(), 0);
        QVERIFY(w.isEditingLine());
        // Exactly one message: moving the focus back into the field must not set off a second
        // check.
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Warning);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().text, message);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(edit(box)->text(), input);
        // The same with the button.
        click(w, "lbRec");
        QCOMPARE(w.document().lineCount(), 0);
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(QApplication::focusWidget(), box);

        // Mended, it is posted with the number typed.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(&w, Qt::Key_F10);
        QVERIFY(!w.isEditingLine());
        QCOMPARE(w.document().lineCount(), 1);
        // Picks the value that belongs to the field under test; the other one keeps its valid
        // number from the start.
        QCOMPARE(field == QLatin1String("eAmnt") ? w.document().lines().first().quantity
                                                 : w.document().lines().first().price,
            3.0);
        // Still the two earlier refusals, so posting the mended line reported nothing.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
    }

    // Leaving the field or pressing Return in it asks the same, and the text stays
    // as typed instead of going back to the last number without a word.
    void unreadableNumberRefusedOnLeaving()
    {
        // Repeats the refusal without F10 or the post button, to cover the check made by the field
        // itself.
        firm(false);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        click(w, "lbIns");
        c<QLineEdit>(w, "eStoka")->setText(QStringLiteral("Кабел"));
        auto *quantity = c<MoneyBox>(w, "eAmnt");
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("1,2,3"));
        QTest::keyClick(quantity, Qt::Key_Tab);
        // Lets work queued by the change of focus run before the focus and the number of messages
        // are checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Моля, въведете число от 0,000 до 999 999 999,000."));
        QCOMPARE(QApplication::focusWidget(), quantity);
        QCOMPARE(edit(quantity)->text(), QStringLiteral("1,2,3"));
        // The second message shows that an earlier refusal does not silence the check while the
        // text stays unreadable.
        QTest::keyClick(quantity, Qt::Key_Return);
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(edit(quantity)->text(), QStringLiteral("1,2,3"));
        QCOMPARE(w.document().lineCount(), 0);
        // Cancelling the line asks nothing more.
        click(w, "lbCancel");
        // Without this a check still waiting in the event queue could bring up its message after
        // the count below was taken.
        QCoreApplication::processEvents();
        QVERIFY(!w.isEditingLine());
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(w.document().lineCount(), 0);
    }

    void oneLineOnNotes()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Index 1 is the debit note. The type is changed while there are no lines, so no question
        // comes up.
        c<QComboBox>(w, "cxType")->setCurrentIndex(1);
        QVERIFY(c<QLineEdit>(w, "eRefNo")->isEnabled());
        typeLine(w, QStringLiteral("Корекция"), 1, 10);
        // The first line is already posted, so the refusal has to come before a second one is
        // opened for editing.
        click(w, "lbIns");
        QVERIFY(!w.isEditingLine());
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобшение"));
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("При ДАНЪЧНО ДЕБИТНО ИЗВЕСТИЕ можете да въвеждате само 1 ред в документа!"));

        // A discount on it is refused the same way, and its window stays open.
        click(w, "lbOtst");
        c<MoneyBox>(w, "cxPerc")->setValue(10);
        click(w, "btnRec");
        // A discount is stored as a line of its own, so it meets the same limit of one line.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QVERIFY(c<QWidget>(w, "pOtst")->isVisible());
        QCOMPARE(w.document().lineCount(), 1);
    }

    void typeChangeAsks()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Ремонт"), 1, 100);
        auto *type = c<QComboBox>(w, "cxType");
        // The answer must be set beforehand, because the question comes up inside
        // setCurrentIndex().
        m_fx.prompt()->answer(Prompt::Answer::No);
        type->setCurrentIndex(2);
        // After No the box goes back to the old type by itself, and the lines stay.
        QCOMPARE(type->currentIndex(), 0);
        QCOMPARE(w.document().lineCount(), 1);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Промяната на типа на документа ще изтрие \rвсички досега въведени позиции!\r\r"
                           "Желаете ли да продължите?"));
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        type->setCurrentIndex(2);
        // After Yes the new type is taken, the lines are gone and the sums fall to zero.
        QCOMPARE(w.document().type(), 2);
        QCOMPARE(w.document().lineCount(), 0);
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("0,00 €"));
        // Without lines nothing is asked.
        type->setCurrentIndex(0);
        // One question for No and one for Yes. The count also proves that putting the old type
        // back after No did not ask again.
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
    }

    void discount()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Nothing to discount yet.
        click(w, "lbOtst");
        QVERIFY(!c<QWidget>(w, "pOtst")->isVisible());
        typeLine(w, QStringLiteral("Ремонт"), 1, 123.4);

        click(w, "lbOtst");
        QVERIFY(c<QWidget>(w, "pOtst")->isVisible());
        // The rest of the form is locked while the discount panel is open, so the sum being
        // discounted cannot change under it.
        QVERIFY(!c<QWidget>(w, "pContent")->isEnabled());
        QVERIFY(c<QRadioButton>(w, "R1")->isChecked());
        QVERIFY(!c<MoneyBox>(w, "cxSumOtst")->isEnabled());
        // The largest discount by amount is the sum of the lines, so the base cannot fall below
        // zero.
        QCOMPARE(c<MoneyBox>(w, "cxSumOtst")->maximum(), 123.4);
        QCOMPARE(c<QRadioButton>(w, "R2")->text(), QStringLiteral("Въвеждане на сума, €"));
        // A value of 0 adds nothing.
        QTest::keyClick(c<MoneyBox>(w, "cxPerc"), Qt::Key_Return);
        QVERIFY(c<QWidget>(w, "pOtst")->isVisible());
        QCOMPARE(w.document().lineCount(), 1);
        // The minus key is refused.
        QTest::keyClicks(c<MoneyBox>(w, "cxPerc"), QStringLiteral("-10"));
        // Only the minus is dropped; the digits after it still count, which leaves 10.
        QCOMPARE(c<MoneyBox>(w, "cxPerc")->value(), 10.0);
        QTest::keyClick(c<MoneyBox>(w, "cxPerc"), Qt::Key_Return);
        QVERIFY(!c<QWidget>(w, "pOtst")->isVisible());
        QVERIFY(c<QWidget>(w, "pContent")->isEnabled());
        QCOMPARE(cell(w, 1, 1), QStringLiteral("Отстъпка 10,00%"));
        // The discount is an ordinary line with a negative price: 10% of 123,40 is 12,34. The base
        // becomes 111,06, its VAT 22,212 is shown as 22,21, and the total is 133,27.
        QCOMPARE(w.document().lines().last().price, -12.34);
        QCOMPARE(text(w, "eOtst"), QStringLiteral("Отстъпка 10,00%"));
        QCOMPARE(text(w, "cxSum"), QStringLiteral("111,06 €"));
        QCOMPARE(text(w, "cxDDS"), QStringLiteral("22,21 €"));
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("133,27 €"));
        QVERIFY(!c<QPushButton>(w, "lbOtst")->isEnabled());

        // Nothing else may change now: each try is refused with the same warning.
        c<GridView>(w, "grid")->setCurrentKey(0);
        // The first line is current here, not the discount, and that makes even deletion a refused
        // change.
        for (const char *refused : { "lbIns", "lbEdit", "lbDel" }) {
            click(w, refused);
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
            QVERIFY(m_fx.prompt()->last().text.startsWith(QStringLiteral("След въвеждане на отстъпката")));
        }
        // One warning for each of the three buttons, and none from the steps before them.
        QCOMPARE(m_fx.prompt()->calls().size(), 3);
        QCOMPARE(w.document().lineCount(), 2);
        QVERIFY(!w.isEditingLine());

        // Deleting the discount line allows everything again.
        c<GridView>(w, "grid")->setCurrentKey(1);
        // Key 1 is the discount line, the one line that may still be deleted.
        click(w, "lbDel");
        QCOMPARE(w.document().lineCount(), 1);
        QVERIFY(c<QPushButton>(w, "lbOtst")->isEnabled());
        QCOMPARE(text(w, "eOtst"), QString());
        click(w, "lbOtst");
        c<QRadioButton>(w, "R2")->click();
        QVERIFY(!c<MoneyBox>(w, "cxPerc")->isEnabled());
        // 123,40 less 23,40 leaves a base of 100,00. For a discount by amount the line is named
        // after the typed text and not after a percentage.
        c<MoneyBox>(w, "cxSumOtst")->setValue(23.4);
        c<QLineEdit>(w, "cxOtst")->setText(QStringLiteral("Лоялен клиент"));
        click(w, "btnRec");
        QCOMPARE(cell(w, 1, 1), QStringLiteral("Отстъпка - Лоялен клиент"));
        QCOMPARE(text(w, "cxSum"), QStringLiteral("100,00 €"));
    }

    void payment()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Ремонт"), 1, 100);
        auto *cash = c<QCheckBox>(w, "chkCash");
        auto *bank = c<QCheckBox>(w, "chkBank");
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 120.0);
        // Clearing the only ticked kind ticks the other, so the document keeps a way of payment,
        // and the whole 120,00 moves to the bank.
        QTest::mouseClick(cash, Qt::LeftButton);
        QVERIFY(!cash->isChecked());
        QVERIFY(bank->isChecked());
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 0.0);
        QCOMPARE(c<MoneyBox>(w, "eBank")->value(), 120.0);
        QVERIFY(!c<MoneyBox>(w, "eCash")->isEnabled());

        QTest::mouseClick(cash, Qt::LeftButton);
        QVERIFY(cash->isChecked() && bank->isChecked());
        // With both kinds ticked, either amount can be typed and the other becomes the rest of the
        // total: 120 - 30 = 90, and then 120 - 100 = 20.
        c<MoneyBox>(w, "eCash")->setValue(30);
        QCOMPARE(c<MoneyBox>(w, "eBank")->value(), 90.0);
        c<MoneyBox>(w, "eBank")->setValue(100);
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 20.0);
        // Clearing one of two ticked kinds gives its share back to the other.
        QTest::mouseClick(bank, Qt::LeftButton);
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 120.0);
        QCOMPARE(c<MoneyBox>(w, "eBank")->value(), 0.0);
    }

    // The first three columns are what the client record holds, the last three what the window
    // must show. An empty notice means that it must stay hidden.
    void clientChoice_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("vatShown");
        QTest::addColumn<QString>("receivedBy");
        QTest::addColumn<QString>("notice");
        QTest::newRow("complete") << "Варна"
                                  << "BG111222333"
                                  << "Мария"
                                  << "BG111222333"
                                  << "Мария"
                                  << "";
        // Without a stored VAT number it is made of BG and the first nine digits of the client's
        // 13-digit code. Without a contact the receiver is the person in trgMOL.
        QTest::newRow("VAT from the code") << "Варна"
                                           << ""
                                           << ""
                                           << "BG123456789"
                                           << "Иван Иванов"
                                           << "";
        // A missing address does not stop the choice: the other fields are filled and the notice
        // only points out the gap.
        QTest::newRow("no address") << ""
                                    << ""
                                    << ""
                                    << "BG123456789"
                                    << "Иван Иванов"
                                    << "Непълно въведени данни!";
    }

    void clientChoice()
    {
        QFETCH(QString, adres);
        QFETCH(QString, vat);
        QFETCH(QString, contact);
        QFETCH(QString, vatShown);
        QFETCH(QString, receivedBy);
        QFETCH(QString, notice);
        // A second client with other data, so that picking the wrong entry would show in the
        // fields.
        Client {
            0, QStringLiteral("Алфа"), QStringLiteral("Русе"), QStringLiteral("987654321"), QStringLiteral("А"), {}, {}
        }.insert(m_db);
        const qlonglong id = Client { 0, QStringLiteral("Фирма ООД"), adres, QStringLiteral("1234567890123"),
            QStringLiteral("Иван Иванов"), contact, vat }
                                 .insert(m_db);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QStringList listed;
        // Queued before the trigger, which does not return until the dialog is closed. The list is
        // copied out here because the dialog can be read only while it is open.
        whenModal([&](QWidget *modal) {
            auto *list = modal->findChild<QComboBox *>(QStringLiteral("cxClient"));
            for (int i = 0; i < list->count(); ++i)
                listed.append(list->itemText(i));
            list->setCurrentText(QStringLiteral("Фирма ООД"));
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        });
        c<QAction>(*w.recipientMenu(), "mnClientList")->trigger();
        QCOMPARE(listed, QStringList({ "Алфа", "Фирма ООД" }));
        QCOMPARE(w.document().clientId, id);
        QCOMPARE(text(w, "trgName"), QStringLiteral("Фирма ООД"));
        QCOMPARE(text(w, "trgAdres"), adres);
        QCOMPARE(text(w, "trgID"), QStringLiteral("1234567890123"));
        QCOMPARE(text(w, "trgMOL"), QStringLiteral("Иван Иванов"));
        QCOMPARE(text(w, "trgVAT"), vatShown);
        QCOMPARE(text(w, "Poluchatel"), receivedBy);
        QCOMPARE(w.notice()->isVisible(), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(w.notice()->text(), notice);

        // Cancelled, the choice changes nothing.
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        // Runs with a client already chosen, so it shows that Escape keeps the earlier choice and
        // does not clear it.
        c<QAction>(*w.recipientMenu(), "mnClientList")->trigger();
        QCOMPARE(w.document().clientId, id);
    }

    void emptyClientListOpensTheClients()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QString opened;
        // init() adds no clients, so the same menu action leads to another window here. Its name
        // is copied before close(), which lets trigger() return.
        whenModal([&](QWidget *modal) {
            opened = modal->objectName();
            modal->close();
        });
        c<QAction>(*w.recipientMenu(), "mnClientList")->trigger();
        QCOMPARE(opened, QStringLiteral("frmClients"));
        // Asks the window for its own focus widget, so the result does not depend on the window
        // being active again after the modal one closed.
        QCOMPARE(w.focusWidget(), c<QWidget>(w, "trgName"));
    }

    // A code of 9 digits gives BG and the code; from 13 digits the first nine are used. Ten digits
    // are accepted without giving a VAT number, and 11 digits hold the keyboard in the field.
    void codeFillsOnlyAnEmptyVat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("vatAfter");
        QTest::addColumn<bool>("stays");
        QTest::newRow("9 digits") << "123456789"
                                  << ""
                                  << "BG123456789" << false;
        QTest::newRow("13 digits") << "1234567890123"
                                   << ""
                                   << "BG123456789" << false;
        QTest::newRow("typed VAT kept") << "123456789"
                                        << "BG999888777"
                                        << "BG999888777" << false;
        QTest::newRow("10 digits leave, no VAT number") << "0000000000"
                                                        << ""
                                                        << "" << false;
        QTest::newRow("11 digits stay") << "12345678901"
                                        << ""
                                        << "" << true;
    }

    void codeFillsOnlyAnEmptyVat()
    {
        QFETCH(QString, code);
        QFETCH(QString, vat);
        QFETCH(QString, vatAfter);
        QFETCH(bool, stays);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Filled before the code is typed and left, since it is leaving the code field that may
        // write here.
        c<QLineEdit>(w, "trgVAT")->setText(vat);
        auto *id = c<QLineEdit>(w, "trgID");
        id->setFocus();
        // The two extra characters must be refused while typing, so the field ends up with the
        // code alone.
        QTest::keyClicks(id, code + QStringLiteral("-x"));
        QCOMPARE(id->text(), code);
        QTest::keyClick(id, Qt::Key_Tab);
        // The keyboard may be given back through the event queue, so the queue is emptied before
        // the focus is checked.
        QCoreApplication::processEvents();
        QCOMPARE(text(w, "trgVAT"), vatAfter);
        QCOMPARE(id->hasFocus(), stays);
    }

    void leavingCapitalises()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        auto *mol = c<QLineEdit>(w, "trgMOL");
        // The work is done on leaving the field, so it must hold the focus first; setText() alone
        // would not start it.
        mol->setFocus();
        mol->setText(QStringLiteral("иван  петров"));
        c<QLineEdit>(w, "trgVAT")->setFocus();
        // Besides the capitals, the double space is reduced to one. The receiver is still empty at
        // this point and takes the finished name.
        QCOMPARE(mol->text(), QStringLiteral("Иван Петров"));
        QCOMPARE(text(w, "Poluchatel"), QStringLiteral("Иван Петров"));
        // The receiver typed first stays.
        mol->setFocus();
        mol->setText(QStringLiteral("мария"));
        c<QLineEdit>(w, "trgVAT")->setFocus();
        QCOMPARE(text(w, "Poluchatel"), QStringLiteral("Иван Петров"));
    }

    void publisherChangesVatRegistration()
    {
        InvoiceContext ctx = context();
        int opened = 0;
        // Takes the place of the firm data window and changes the shared settings while "open".
        // The counter it captures is declared before the window and so outlives it.
        ctx.openFirmData = [&](QWidget *) {
            ++opened;
            CurrentSettings::current().chkDDS = false;
            CurrentSettings::current().eFirm = QStringLiteral("Ремонт 2 ЕООД");
        };
        frmInvoice w(ctx);
        QVERIFY(WindowFixture::showActive(w));
        typeLine(w, QStringLiteral("Ремонт"), 1, 100);
        // Typed over on purpose: after the firm's data has been open, the place must be the one
        // from the settings again.
        c<QLineEdit>(w, "cxPlace")->setText(QStringLiteral("Варна"));
        // The signal is sent directly, as a click would have to hit the link inside the label's
        // text.
        emit c<QLabel>(w, "lbIzdatel")->linkActivated(QStringLiteral("lbIzdatel"));
        QCOMPARE(opened, 1);
        QCOMPARE(text(w, "srcName"), QStringLiteral("Ремонт 2 ЕООД"));
        QCOMPARE(text(w, "cxPlace"), QStringLiteral("София"));
        // The lines were entered under the other VAT registration, so they are removed and a
        // message says why. The document type, the VAT box and the price header change with them.
        QCOMPARE(w.document().lineCount(), 0);
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Всички стоки по описа са изтрити, защото сте променили ДДС регистрацията"));
        QCOMPARE(c<QComboBox>(w, "cxType")->currentText(), QStringLiteral("ОПРОСТЕНА ФАКТУРА"));
        QVERIFY(!c<QCheckBox>(w, "chkDDS")->isVisible());
        QCOMPARE(c<GridView>(w, "grid")->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Цена"));
    }

    void bankAccountChoice()
    {
        addBank(1, QStringLiteral("Банка А"), false);
        addBank(2, QStringLiteral("ДДС сметка"), true);
        InvoiceContext ctx = context();
        qlonglong chosen = 1;
        // Captures the variable by reference, so changing it later changes what the second opening
        // returns.
        ctx.openBankAccounts = [&](QWidget *) { return std::optional<qlonglong>(chosen); };
        frmInvoice w(ctx);
        QVERIFY(WindowFixture::showActive(w));
        emit c<QLabel>(w, "lbBank")->linkActivated(QString());
        QCOMPARE(c<QLabel>(w, "bankAccount")->text(), QStringLiteral("Банка А"));
        QCOMPARE(w.document().bankAccountId, 1LL);
        // The choice is also stored in the settings, where a new window looks for its account.
        QCOMPARE(m_settings->integer(QStringLiteral("idBank")), 1);
        chosen = 2;
        emit c<QLabel>(w, "lbBank")->linkActivated(QString());
        // The account with the DDS flag is turned down, and the earlier one stays in both the
        // label and the document.
        QCOMPARE(c<QLabel>(w, "bankAccount")->text(), QStringLiteral("Банка А"));
        QCOMPARE(w.document().bankAccountId, 1LL);
    }

    void closing()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Escape leaves a line being typed first, then the window.
        click(w, "lbIns");
        // The key goes to the cell as it would from the operator. It must end only the line and
        // not reach the window as a request to close.
        QTest::keyClick(c<QLineEdit>(w, "eStoka"), Qt::Key_Escape);
        QVERIFY(!w.isEditingLine());
        QVERIFY(w.isVisible());
        typeLine(w, QStringLiteral("Ремонт"), 1, 100);
        m_fx.prompt()->answer(Prompt::Answer::No);
        // close() returns false when the window refuses to close; with a line in the document that
        // depends on the answer given.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Изход"));
        QCOMPARE(
            m_fx.prompt()->last().text, QStringLiteral("Желаете ли да излезете без запис на данните във фактурата?"));
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        // The exit button must lead to the same question as close(), so the answer Yes is set
        // before the click.
        click(w, "btnExit");
        QVERIFY(!w.isVisible());
    }
};

// Provides main() with the QApplication that widgets need. The .moc file is included after the
// class because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestInvoiceEditor)
#include "test_invoice_editor.moc"
