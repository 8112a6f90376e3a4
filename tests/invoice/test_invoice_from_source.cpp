/*
 * Drives the invoice editor the way an operator would: a number is typed into the recipient menu
 * and Enter is pressed, then the window, its document and the recorded prompts are compared with
 * what the seeded database should yield. A fresh fixture, settings store, fixed clock and set of
 * orders and contracts are prepared before each data row, and each test builds its window only
 * after that. The data functions supply inputs and expected texts, while the shared helpers seed
 * rows and press the keys. Answers to questions are scripted before the key press that raises
 * them, and the prompt's record is read afterwards.
 */
#include "common/Clock.h"
#include "invoice/frmInvoice.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/MoneyBox.h"
#include "widgets/fmMess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

// The invoice editor filled from a paid service order or a sold consignment
// contract, typed by number into the recipient menu.
class TestInvoiceFromSource : public QObject {
    Q_OBJECT

private:
    // Must stay declared above m_db: members are initialised in declaration order, and m_db binds
    // to the database this fixture owns.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();
    // Created in init() and dropped in cleanup(). The windows get a raw pointer to it through
    // context(), which works because each window is a local of its test and is gone before
    // cleanup() runs.
    std::unique_ptr<SettingsStore> m_settings;

    // Call it after init(): before that m_settings is empty and the context would carry a null
    // settings pointer.
    InvoiceContext context()
    {
        InvoiceContext ctx;
        ctx.db = &m_db;
        ctx.settings = m_settings.get();
        ctx.documentsFolder = m_fx.root();
        ctx.workFolder = m_fx.work();
        return ctx;
    }

    // Fills the process-wide current settings for a firm with or without VAT. Call it before the
    // window is built, as filled() does to override the VAT firm set up by init().
    static void firm(bool vat)
    {
        CurrentSettings &s = CurrentSettings::current();
        // Starting from a default object keeps values left by an earlier row from leaking into
        // this one.
        s = CurrentSettings();
        s.eFirm = QStringLiteral("Ремонт ЕООД");
        s.eAdres = QStringLiteral("София, ул. Лом 1");
        s.eBul = QStringLiteral("200300400");
        s.eMol = QStringLiteral("Петър Петров");
        s.eVat = QStringLiteral("BG200300400");
        s.chkDDS = vat;
    }

    // Takes any QObject, so the same lookup serves the window and the recipient menu, whose entry
    // boxes are searched from the menu itself.
    template <typename T> static T *c(const QObject &w, const char *name) { return WindowFixture::control<T>(w, name); }
    static QString text(const QWidget &w, const char *name) { return c<QLineEdit>(w, name)->text(); }

    // Opens the recipient menu, types `number` into the entry box `box` and presses Enter.
    static void enter(frmInvoice &w, const char *box, const QString &number)
    {
        // The menu is opened only when it is hidden. An accepted number closes it and a refused
        // one leaves it open, so both states can be met here. A failed QVERIFY returns from this
        // helper only; the calling test goes on to its own comparisons.
        QMenu *menu = w.recipientMenu();
        if (!menu->isVisible()) {
            menu->popup(w.mapToGlobal(QPoint(20, 60)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
        }
        QLineEdit *edit = c<QLineEdit>(*menu, box);
        edit->setFocus();
        QTest::keyClicks(edit, number);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Seeds one service order. The amount includes VAT: 120 is expected to reach the invoice as
    // 100 for a VAT firm and as 120 for a firm without VAT. All orders share one client, so two of
    // them on one invoice never differ in recipient.
    void order(qlonglong idPor, bool payed, double suma, const QDate &porDate)
    {
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), idPor }, { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("ClientAdres"), QStringLiteral("Русе, ул. Борисова 5") },
                { QStringLiteral("Suma"), suma }, { QStringLiteral("PorDate"), porDate },
                { QStringLiteral("payed"), payed } });
    }

    // Seeds one consignment contract. The deliverer and the buyer have different names, and the
    // delivery price of 50 differs from the sale price, so a test can tell which of them was
    // taken. The buyer is stored only when the contract is sold, and an invalid date becomes a
    // null DateSale. The payed flag is false even for contract 12, which is accepted, so the sale
    // and not this flag decides.
    void contract(qlonglong dogNo, bool saled, double salePrice, const QDate &dateSale)
    {
        m_db.insert(QStringLiteral("SndHand"),
            { { QStringLiteral("DogNo"), dogNo }, { QStringLiteral("DlvNames"), QStringLiteral("Мария Колева") },
                { QStringLiteral("Art"), QStringLiteral("TV 32") },
                { QStringLiteral("Serial"), QStringLiteral("AB123") }, { QStringLiteral("DlvPrice"), 50.0 },
                { QStringLiteral("SalePrice"), salePrice }, { QStringLiteral("DateGet"), QDate(2025, 10, 1) },
                { QStringLiteral("DateSale"), dateSale.isValid() ? QVariant(dateSale) : QVariant() },
                { QStringLiteral("saled"), saled }, { QStringLiteral("payed"), false },
                { QStringLiteral("ClientNames"), saled ? QVariant(QStringLiteral("Георги Стоянов")) : QVariant() },
                { QStringLiteral("ClientAdres"), saled ? QVariant(QStringLiteral("Варна")) : QVariant() } });
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. The fixture
    // comes first because the settings path and the inserts depend on it.
    void init()
    {
        QVERIFY(m_fx.init());
        m_settings = std::make_unique<SettingsStore>(m_fx.root() + QStringLiteral("settings.ini"));
        // The time is fixed later than the order and sale dates seeded here, so results don't
        // depend on the day the tests run.
        Clock::set(QDateTime(QDate(2026, 4, 1), QTime(10, 0)));
        firm(true);
        order(57, true, 120, QDate(2026, 3, 15));
        order(58, false, 80, QDate(2026, 3, 16));
        // An amount in leva: at the fixed rate of 1.95583 for one euro, 234.70 gives 120.00 euro,
        // the same total as order 57.
        order(70, true, 234.70, QDate(2025, 3, 15));
        contract(12, true, 120, QDate(2026, 3, 20));
        contract(13, false, 90, {});
        // Documents issued before: a new one is numbered without asking.
        m_db.insert(QStringLiteral("FactData"),
            { { QStringLiteral("idFact"), 999 }, { QStringLiteral("FactNo"), QStringLiteral("0000000999") } });
    }

    // Runs after each row, also after a failed one. The settings store is released before the
    // fixture is cleaned up, since its file lies in the fixture's folder, and the clock is put
    // back so the fixed time doesn't outlive the test.
    void cleanup()
    {
        m_settings.reset();
        Clock::reset();
        m_fx.cleanup();
    }

    // Rows vary the VAT mode, the price tick and the source, yet each ends in the total of 120,00
    // €. What changes is the line price: 120 / 1.20 = 100 when the firm charges VAT, and the full
    // 120 when it doesn't.
    void filled_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<bool>("pricesWithVat"); // the operator's tick in VAT mode
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("total");
        const QString orderItem = QStringLiteral("Сервизна поръчка No 57 / 15.03.2026");
        const QString contractItem = QStringLiteral("По договор консигнация No 12; TV 32; AB123");
        QTest::newRow("order, VAT") << true << false << "eOrderNo"
                                    << "57"
                                    << "Иван Петров"
                                    << "Русе, ул. Борисова 5" << orderItem << 100.0 << "120,00 €";
        // The stored line price stays 100 with the tick on, so the tick must not alter what is
        // taken from the order.
        QTest::newRow("order, VAT, prices typed with VAT")
            << true << true << "eOrderNo"
            << "57"
            << "Иван Петров"
            << "Русе, ул. Борисова 5" << orderItem << 100.0 << "120,00 €";
        // Here the pricesWithVat value is not applied: filled() sets the tick for VAT rows only
        // and expects it to be on in the others.
        QTest::newRow("order, without VAT") << false << true << "eOrderNo"
                                            << "57"
                                            << "Иван Петров"
                                            << "Русе, ул. Борисова 5" << orderItem << 120.0 << "120,00 €";
        // The item text joins the contract number, the article and the serial number of the seeded
        // row.
        QTest::newRow("contract, VAT") << true << false << "eContractNo"
                                       << "12"
                                       << "Георги Стоянов"
                                       << "Варна" << contractItem << 100.0 << "120,00 €";
        QTest::newRow("contract, without VAT") << false << true << "eContractNo"
                                               << "12"
                                               << "Георги Стоянов"
                                               << "Варна" << contractItem << 120.0 << "120,00 €";
        // The line is priced in euro, while the item text keeps the original leva amount in
        // brackets: 234,70 leva become 120 euro with VAT, or 100 without.
        QTest::newRow("order of 2025, in leva")
            << true << false << "eOrderNo"
            << "70"
            << "Иван Петров"
            << "Русе, ул. Борисова 5"
            << "Сервизна поръчка No 70 / 15.03.2025 (234,70 лв.)" << 100.0 << "120,00 €";
    }

    // Checks one accepted number from end to end: recipient, line, totals and the state of the
    // menu, then enters the same number a second time.
    void filled()
    {
        QFETCH(bool, vat);
        QFETCH(bool, pricesWithVat);
        QFETCH(QString, box);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, adres);
        QFETCH(QString, item);
        QFETCH(double, price);
        QFETCH(QString, total);
        firm(vat);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        auto *tick = c<QCheckBox>(w, "chkDDS");
        if (vat)
            tick->setChecked(pricesWithVat);

        // The pointer from qPrintable lives until the end of this full statement, which covers the
        // whole call.
        enter(w, qPrintable(box), number);

        QCOMPARE(text(w, "trgName"), name);
        QCOMPARE(text(w, "trgAdres"), adres);
        // The seeded rows hold no identification number, yet the box must show ten zeros and not
        // stay blank.
        QCOMPARE(text(w, "trgID"), QStringLiteral("0000000000"));
        QCOMPARE(text(w, "trgMOL"), name);
        QCOMPARE(text(w, "trgVAT"), QString());
        QCOMPARE(text(w, "Poluchatel"), name);
        QCOMPARE(w.document().clientId, 0LL);
        // A wrong count ends the test here, so first() below is never called on an empty list.
        QCOMPARE(w.document().lineCount(), 1);
        const InvoiceLine line = w.document().lines().first();
        QCOMPARE(line.item, item);
        QCOMPARE(line.unit, QStringLiteral("бр."));
        QCOMPARE(line.quantity, 1.0);
        QCOMPARE(line.price, price);
        // The line has to be posted already, not left open for editing.
        QVERIFY(!w.isEditingLine());
        QCOMPARE(text(w, "cxSumDDS"), total);
        // The cash box receives the total with VAT, 120, in both VAT modes.
        QCOMPARE(c<MoneyBox>(w, "eCash")->value(), 120.0);
        // The operator's choice of how prices are typed is left as it was.
        QCOMPARE(tick->isChecked(), vat ? pricesWithVat : true);
        // The box must be emptied for the next entry: keys typed into a box still holding 57 would
        // make 5757.
        QCOMPARE(c<QLineEdit>(*w.recipientMenu(), qPrintable(box))->text(), QString());
        QVERIFY(!w.recipientMenu()->isVisible());
        QVERIFY(m_fx.prompt()->calls().isEmpty());

        // Added again only on purpose.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        // The recipient is already the client of this record, so the only question expected is the
        // one about the repeated record. With Yes scripted, a second line follows.
        enter(w, qPrintable(box), number);
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(w.document().lineCount(), 2);
    }

    // Each row pairs a bad number with the exact notice it must raise, so the reasons for refusal
    // can't be mixed up.
    void refused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("notice");
        // Contract 12 exists but order 12 doesn't; reading 12a as 12 would therefore give the
        // notice for a missing order instead of this one.
        QTest::newRow("not a number") << "eOrderNo"
                                      << "12a"
                                      << "Некоректно въведен номер на поръчка";
        QTest::newRow("no such order") << "eOrderNo"
                                       << "99"
                                       << "Няма поръчка с този номер";
        QTest::newRow("order not paid") << "eOrderNo"
                                        << "58"
                                        << "Поръчка No58 не е платена, не може да се издаде фактура";
        QTest::newRow("contract without a sale") << "eContractNo"
                                                 << "13"
                                                 << "По договор No13 няма продажба, не може да се издаде фактура";
        // 57 is a valid order number, so this row shows that the contract box doesn't search the
        // orders.
        QTest::newRow("no such contract") << "eContractNo"
                                          << "57"
                                          << "Няма договор с този номер";
    }

    // A refusal is told by the notice inside the window and never by a prompt, and it leaves the
    // document and recipient untouched.
    void refused()
    {
        QFETCH(QString, box);
        QFETCH(QString, number);
        QFETCH(QString, notice);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));

        enter(w, qPrintable(box), number);

        QVERIFY(w.notice()->isVisible());
        QCOMPARE(w.notice()->text(), notice);
        QCOMPARE(c<QLineEdit>(*w.recipientMenu(), qPrintable(box))->text(), QString());
        // The menu stays open for the number typed anew.
        QVERIFY(w.recipientMenu()->isVisible());
        QCOMPARE(text(w, "trgName"), QString());
        QCOMPARE(text(w, "trgID"), QString());
        QCOMPARE(w.document().lineCount(), 0);
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        // Closed by hand because a refused number leaves the menu open.
        w.recipientMenu()->close();
    }

    // An order or a contract already on a valid stored document, or on this
    // one, is added again only when the operator says so; an annulled
    // document does not count, nor does an order whose number merely begins alike.
    void invoicedBefore_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("storedItem"); // on document № 1011
        QTest::addColumn<bool>("annulled");
        QTest::addColumn<QString>("question"); // empty: none asked
        const QString order57
            = QStringLiteral("Поръчка No57 вече е фактурирана с № 0000001011. Желаете ли да продължите?");
        QTest::newRow("order invoiced") << "eOrderNo"
                                        << "57"
                                        << "Сервизна поръчка No 57 / 15.03.2026" << false << order57;
        QTest::newRow("order on an annulled document") << "eOrderNo"
                                                       << "57"
                                                       << "Сервизна поръчка No 57 / 15.03.2026" << true << "";
        // The text with No 570 contains No 57, so a search by that beginning alone would wrongly
        // raise the question here.
        QTest::newRow("another order beginning alike") << "eOrderNo"
                                                       << "57"
                                                       << "Сервизна поръчка No 570 / 15.03.2026" << false << "";
        // In contract texts the number is followed by a semicolon, in order texts by a space and a
        // slash, so the end of the number has to be recognised in both forms.
        QTest::newRow("contract invoiced")
            << "eContractNo"
            << "12"
            << "По договор консигнация No 12; TV 32; AB123" << false
            << "Договор No12 вече е фактуриран с № 0000001011. Желаете ли да продължите?";
    }

    void invoicedBefore()
    {
        QFETCH(QString, box);
        QFETCH(QString, number);
        QFETCH(QString, storedItem);
        QFETCH(bool, annulled);
        QFETCH(QString, question);
        // The stored document and its line share idFact and FactNo. The annulled flag sits on the
        // document while the item text sits on the line, so both rows are needed to decide whether
        // the record counts.
        m_db.insert(QStringLiteral("FactData"),
            { { QStringLiteral("idFact"), 1011 }, { QStringLiteral("FactNo"), QStringLiteral("0000001011") },
                { QStringLiteral("Anulated"), annulled } });
        m_db.insert(QStringLiteral("FactStocks"),
            { { QStringLiteral("idFact"), 1011 }, { QStringLiteral("FactNo"), QStringLiteral("0000001011") },
                { QStringLiteral("Stooka"), storedItem } });
        // Both answers are tried against the same stored document. Each pass has its own window
        // and a cleared prompt, so lines and questions of the first pass don't count in the
        // second.
        for (const Prompt::Answer answer : { Prompt::Answer::No, Prompt::Answer::Yes }) {
            m_fx.prompt()->clear();
            frmInvoice w(context());
            QVERIFY(WindowFixture::showActive(w));
            m_fx.prompt()->answer(answer);
            enter(w, box.toLatin1().constData(), number);
            // With no question expected the scripted answer makes no difference, so one pass is
            // enough.
            if (question.isEmpty()) {
                QVERIFY(m_fx.prompt()->calls().isEmpty());
                QCOMPARE(w.document().lineCount(), 1);
                break;
            }
            // Comparing the whole list also proves that only one question was asked.
            QCOMPARE(m_fx.prompt()->texts(), QStringList { question });
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
            // "Не": nothing taken, not even the recipient.
            QCOMPARE(w.document().lineCount(), answer == Prompt::Answer::Yes ? 1 : 0);
            QCOMPARE(text(w, "trgName").isEmpty(), answer == Prompt::Answer::No);
        }
    }

    // The same order twice on the document being composed is asked about too.
    void addedTwiceHere()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        enter(w, "eOrderNo", QStringLiteral("57"));
        QCOMPARE(w.document().lineCount(), 1);
        m_fx.prompt()->answer(Prompt::Answer::No);
        enter(w, "eOrderNo", QStringLiteral("57"));
        QCOMPARE(m_fx.prompt()->texts(),
            QStringList { QStringLiteral("Поръчка No57 вече е добавена в тази фактура. Желаете ли да продължите?") });
        QCOMPARE(w.document().lineCount(), 1);
    }

    // A record of another client asks before the recipient is replaced;
    // "Не" keeps the recipient and adds the line.
    void anotherClientsRecord_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replaced") << true;
        QTest::newRow("kept") << false;
    }

    // Order 57 sets the first client, then contract 12 brings another. Either answer leaves two
    // lines; only the recipient's name and address depend on it.
    void anotherClientsRecord()
    {
        QFETCH(bool, replace);
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        enter(w, "eOrderNo", QStringLiteral("57"));
        QCOMPARE(text(w, "trgName"), QStringLiteral("Иван Петров"));
        m_fx.prompt()->answer(replace ? Prompt::Answer::Yes : Prompt::Answer::No);
        enter(w, "eContractNo", QStringLiteral("12"));
        QCOMPARE(m_fx.prompt()->texts(),
            QStringList { QStringLiteral("Договор No12 е на „Георги Стоянов“, а получател във фактурата е „Иван "
                                         "Петров“.\r\rЖелаете ли получателят да стане „Георги Стоянов“?\rПри „Не“ "
                                         "редът се добавя, а получателят остава.") });
        QCOMPARE(w.document().lineCount(), 2);
        QCOMPARE(text(w, "trgName"), replace ? QStringLiteral("Георги Стоянов") : QStringLiteral("Иван Петров"));
        QCOMPARE(text(w, "trgAdres"), replace ? QStringLiteral("Варна") : QStringLiteral("Русе, ул. Борисова 5"));

        // The same client again: no question.
        m_fx.prompt()->clear();
        // Inserted while the window is open, so the editor has to look the order up when the
        // number is entered. Order 60 belongs to the first client.
        order(60, true, 10, QDate(2026, 3, 18));
        // After a replacement the recipient is the contract's buyer, so order 60 would belong to
        // another client and the check below wouldn't apply.
        if (replace)
            return;
        enter(w, "eOrderNo", QStringLiteral("60"));
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QCOMPARE(w.document().lineCount(), 3);
    }

    // The keys go to the menu itself, not to a box. The second press must land in the order box
    // and the third in the contract box, so an entry ahead of them takes the first press.
    void boxesReachedByTheArrowKeys()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QMenu *menu = w.recipientMenu();
        menu->popup(w.mapToGlobal(QPoint(20, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->focusWidget(), c<QLineEdit>(*menu, "eOrderNo"));
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->focusWidget(), c<QLineEdit>(*menu, "eContractNo"));
        menu->close();
    }

    // A debit note holds a single line. With that line already posted, a contract may still fill
    // in the recipient, but its own line is turned away with a message.
    void oneLineNoteTakesTheRecipientOnly()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        // Index 1 is the debit note, as the message checked at the end confirms. It is chosen
        // before any line is entered.
        c<QComboBox>(w, "cxType")->setCurrentIndex(1);
        QTest::mouseClick(c<QPushButton>(w, "lbIns"), Qt::LeftButton);
        c<QLineEdit>(w, "eStoka")->setText(QStringLiteral("Корекция"));
        c<MoneyBox>(w, "eCena")->setValue(10);
        // F10 posts the line being typed; the count of 1 below makes sure the document is full
        // before the contract is entered.
        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(w.document().lineCount(), 1);

        enter(w, "eContractNo", QStringLiteral("12"));

        QCOMPARE(text(w, "trgName"), QStringLiteral("Георги Стоянов"));
        QCOMPARE(w.document().lineCount(), 1);
        QCOMPARE(w.document().lines().first().item, QStringLiteral("Корекция"));
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобшение"));
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("При ДАНЪЧНО ДЕБИТНО ИЗВЕСТИЕ можете да въвеждате само 1 ред в документа!"));
    }

    // Entering an order while a line is still open must neither lose that line nor overwrite it:
    // the typed one is posted first and the order's line comes after it.
    void lineBeingTypedIsPostedFirst()
    {
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));
        QTest::mouseClick(c<QPushButton>(w, "lbIns"), Qt::LeftButton);
        c<QLineEdit>(w, "eStoka")->setText(QStringLiteral("Части"));
        c<MoneyBox>(w, "eCena")->setValue(50);
        // Guards the starting point: if the line were already posted, the rest would prove nothing
        // about an open one.
        QVERIFY(w.isEditingLine());

        enter(w, "eOrderNo", QStringLiteral("57"));

        QVERIFY(!w.isEditingLine());
        QCOMPARE(w.document().lineCount(), 2);
        QCOMPARE(w.document().lines().at(0).item, QStringLiteral("Части"));
        QCOMPARE(w.document().lines().at(1).price, 100.0);
        // Both prices are without VAT: 50 + 100 = 150, and 150 × 1.20 = 180.
        QCOMPARE(text(w, "cxSumDDS"), QStringLiteral("180,00 €"));
    }

    // A paid order with amount 0 is accepted and its line is added, but the editor returns to that
    // line with the price box in focus.
    void zeroAmountGoesBackToThePrice()
    {
        // The editor's own check of a posted line: a price of 0 is typed in.
        order(60, true, 0, QDate(2026, 3, 18));
        frmInvoice w(context());
        QVERIFY(WindowFixture::showActive(w));

        enter(w, "eOrderNo", QStringLiteral("60"));

        QCOMPARE(w.document().lineCount(), 1);
        QVERIFY(w.isEditingLine());
        MoneyBox *price = c<MoneyBox>(w, "eCena");
        QCOMPARE(price->value(), 0.0);
        QWidget *focused = w.focusWidget();
        // Focus may rest on the money box or on a widget inside it, so both are accepted.
        QVERIFY(focused == price || price->isAncestorOf(focused));
    }
};

// Supplies main() with a QApplication, which the widgets need. The class carries Q_OBJECT and is
// declared in a source file, so its moc output is included below, after the class definition.
QTEST_MAIN(TestInvoiceFromSource)
#include "test_invoice_from_source.moc"
