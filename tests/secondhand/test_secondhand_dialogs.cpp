/*
 * Checks the payout window and the price window on sample consignments, from the typed text to the
 * stored row. A test loads a record, hands it to prepare(), types into the money boxes, calls
 * save() or presses a button, and then compares the return value, the recorded prompts and the
 * record read back. The data rows pair each input with the messages and amounts expected, so a
 * refusal is recognised by its message and by unchanged prices. The last test shows its window,
 * because it depends on real keyboard focus and key events.
 */
#include "ConsignmentSample.h"
#include "common/Clock.h"
#include "secondhand/frmChPrices.h"
#include "secondhand/frmPay.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/MoneyBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Answer = Prompt::Answer;

// With the element type known to the metatype system, QList<Answer> can serve as a column in
// prices_data().
Q_DECLARE_METATYPE(Prompt::Answer)

// The payout and the price windows, driven through their controls: the bound of
// the payout, the checks of the prices in their order, the question after a
// payout, and what is stored.
class TestSecondHandDialogs : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    // Reads the row anew by contract number, so a copy taken before save() can be compared with
    // one taken after it. The number must belong to a sample record.
    Consignment record(int dogNo) { return *Consignments::findByContract(m_db, dogNo); }

    // Types into the line edit inside the box. The windows that use this helper are not shown, so
    // no focus change would announce the end of editing; the signal is emitted by hand to run what
    // the box does on leaving.
    static void type(MoneyBox *box, const QString &text)
    {
        auto *edit = box->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Leaving the field.
        emit box->editingFinished();
    }

private slots:
    void init()
    {
        // payout() expects this day as the payout date, so the clock has to be set before a window
        // saves.
        Clock::set(QDateTime(ConsignmentSample::today(), QTime(9, 0)));
        QVERIFY(m_fx.init());
        ConsignmentSample::insertAll(m_db);
    }

    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    void payout_data()
    {
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("shownAfterLeaving");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("stored"); // DlvPrice afterwards
        QTest::addColumn<bool>("payed");

        // The limit acts when the field is left, before save(): 120 becomes 90, the price contract
        // 3 was sold for, and 90 is then stored without a message.
        QTest::newRow("sold: above the sale price comes down to it")
            << 3 << "120" << 90.0 << QStringList() << 90.0 << true;
        QTest::newRow("sold: below the sale price") << 3 << "45,50" << 45.5 << QStringList() << 45.5 << true;
        // An unsold device has no such limit: 1000 passes although contract 1 is offered at 150.
        QTest::newRow("in the shop: any positive amount") << 1 << "1000" << 1000.0 << QStringList() << 1000.0 << true;
        // The box keeps the 0 on leaving; save() is what refuses it. The box then shows 100 again,
        // and the row stays unpaid with its old amount.
        QTest::newRow("zero is refused") << 1 << "0" << 0.0 << QStringList { "Въведете положителна цена!" } << 100.0
                                         << false;
    }

    void payout()
    {
        QFETCH(int, dogNo);
        QFETCH(QString, typed);
        QFETCH(double, shownAfterLeaving);
        QFETCH(QStringList, messages);
        QFETCH(double, stored);
        QFETCH(bool, payed);
        const Consignment before = record(dogNo);
        frmPay w(m_db);
        w.prepare(before);
        QCOMPARE(w.windowTitle(), QStringLiteral("Изплащане на уред"));
        auto *price = WindowFixture::control<MoneyBox>(w, "ePrice");
        QCOMPARE(price->value(), before.dlvPrice);
        type(price, typed);
        QCOMPARE(price->value(), shownAfterLeaving);

        QCOMPARE(w.save(), messages.isEmpty());
        QCOMPARE(m_fx.prompt()->texts(), messages);
        if (!messages.isEmpty()) {
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
            QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Error);
            QCOMPARE(price->value(), before.dlvPrice); // the record's amount back in the field
            // Rejected is also the result of a dialog that was never closed, so this shows that
            // save() did not accept it.
            QCOMPARE(w.result(), int(QDialog::Rejected));
        } else {
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        const Consignment after = record(dogNo);
        QCOMPARE(after.dlvPrice, stored);
        QCOMPARE(after.payed, payed);
        // A refused payout leaves the date unset, which compares equal to the invalid QDate().
        QCOMPARE(after.datePay, payed ? ConsignmentSample::today() : QDate());
    }

    void payoutCancelled()
    {
        frmPay w(m_db);
        w.prepare(record(1));
        // 75 is an amount save() would have taken, so the unchanged record is due to the
        // cancelling.
        type(WindowFixture::control<MoneyBox>(w, "ePrice"), QStringLiteral("75"));
        WindowFixture::control<QPushButton>(w, "btnCancel")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!record(1).payed);
        QCOMPARE(record(1).dlvPrice, 100.0);
    }

    // Contract 1 has the prices 150 and 100 and is not paid out; contract 2 has 120 and 80 and is.
    // That decides what happens to a sale price not above the payout price: the first is refused,
    // the second asks. The stored column is both the expected return of save() and the switch for
    // the checks after a refusal.
    void prices_data()
    {
        QTest::addColumn<int>("dogNo");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("dlv"); // empty: left as it is
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("salePrice"); // stored afterwards
        QTest::addColumn<double>("dlvPrice");

        // Compared character for character, including the two blanks after the second word and the
        // carriage return.
        const QString ask = QStringLiteral("Продажната цена  е по-малка от изкупната!\rЖелаете ли да продължите?");
        QTest::newRow("both changed") << 1 << "180"
                                      << "110" << QList<Answer>() << QStringList() << true << 180.0 << 110.0;
        // 180 is above 0, so the comparison of the two prices alone would let this through; the
        // payout price has to be positive in itself.
        QTest::newRow("payout zero") << 1 << "180"
                                     << "0" << QList<Answer>() << QStringList { "Въведете положителна цена!" } << false
                                     << 150.0 << 100.0;
        // 100 against 100: equal is already too low, and before the payout there is no question to
        // override it.
        QTest::newRow("sale equal to payout, not paid out")
            << 1 << "100"
            << "" << QList<Answer>() << QStringList { "Продажната цена трябва да е по-голяма от изкупната!" } << false
            << 150.0 << 100.0;
        QTest::newRow("paid out, sale equal: asked, no")
            << 2 << "80"
            << "" << QList<Answer> { Answer::No } << QStringList { ask } << false << 120.0 << 80.0;
        // 70 is under the 80 already paid to the seller, so Yes stores a sale at a loss.
        QTest::newRow("paid out, sale below: asked, yes")
            << 2 << "70"
            << "" << QList<Answer> { Answer::Yes } << QStringList { ask } << true << 70.0 << 80.0;
        QTest::newRow("paid out, sale above") << 2 << "130"
                                              << "" << QList<Answer>() << QStringList() << true << 130.0 << 80.0;
    }

    void prices()
    {
        QFETCH(int, dogNo);
        QFETCH(QString, sale);
        QFETCH(QString, dlv);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, stored);
        QFETCH(double, salePrice);
        QFETCH(double, dlvPrice);
        const Consignment before = record(dogNo);
        // The answers are queued before save(), which asks and goes on within the same call.
        for (Answer a : answers)
            m_fx.prompt()->answer(a);
        frmChPrices w(m_db);
        w.prepare(before);
        QCOMPARE(w.windowTitle(), QStringLiteral("Промяна на цени"));
        auto *saleBox = WindowFixture::control<MoneyBox>(w, "eSalePrice");
        auto *dlvBox = WindowFixture::control<MoneyBox>(w, "eDlvPrice");
        QCOMPARE(saleBox->value(), before.salePrice);
        QCOMPARE(dlvBox->value(), before.dlvPrice);
        // The payout price is locked once the seller has been paid.
        QCOMPARE(dlvBox->isEnabled(), !before.payed);
        type(saleBox, sale);
        if (!dlv.isEmpty())
            type(dlvBox, dlv);

        QCOMPARE(w.save(), stored);
        QCOMPARE(m_fx.prompt()->texts(), messages);
        // A question that never came up would leave its answer in the queue, so this proves that
        // the expected one was asked.
        QCOMPARE(m_fx.prompt()->unusedAnswers(), 0);
        if (!messages.isEmpty()) {
            const ScriptedPrompt::Call call = m_fx.prompt()->last();
            // Rows with a scripted answer end in a question, the other rows with a message in an
            // error.
            QCOMPARE(call.caption, answers.isEmpty() ? QStringLiteral("Грешка") : QStringLiteral("Съобщение"));
            QCOMPARE(call.icon, answers.isEmpty() ? Prompt::Icon::Error : Prompt::Icon::Question);
        }
        if (!stored) {
            // Both prices back as stored, the sale price to type again.
            QCOMPARE(saleBox->value(), before.salePrice);
            QCOMPARE(dlvBox->value(), before.dlvPrice);
        }
        const Consignment after = record(dogNo);
        QCOMPARE(after.salePrice, salePrice);
        QCOMPARE(after.dlvPrice, dlvPrice);
        QCOMPARE(after.payed, before.payed);
        QCOMPARE(after.saled, before.saled);
    }

    void unreadablePriceIsRefused_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        // Five texts, each typed and pasted, make ten rows. The first three are spellings that
        // number parsers may accept, "1,2,3" has two decimal commas, and the last is 180 in
        // Arabic-Indic digits.
        for (const QString &input : { QStringLiteral("1e308"), QStringLiteral("NaN"), QStringLiteral("inf"),
                 QStringLiteral("1,2,3"), QStringLiteral("\u0661\u0668\u0660") }) {
            QTest::addRow("%s typed", qPrintable(input)) << input << false;
            QTest::addRow("%s pasted", qPrintable(input)) << input << true;
        }
    }

    // A price the box cannot read is refused where it is typed, with the range of
    // the box, and nothing is stored: Return would otherwise store the old price.
    void unreadablePriceIsRefused()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        const Consignment before = record(1);
        frmChPrices w(m_db);
        w.prepare(before);
        QVERIFY(WindowFixture::showActive(w));
        auto *saleBox = WindowFixture::control<MoneyBox>(w, "eSalePrice");
        auto *edit = saleBox->findChild<QLineEdit *>();
        saleBox->setFocus();
        edit->selectAll();
        if (pasted) {
            edit->setText(input);
        } else {
            for (const QChar ch : input) {
                // The event carries the character itself, so digits outside Latin-1 arrive too. It
                // goes to the box, which holds the focus, and not to the line edit inside.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(saleBox, &press);
            }
        }
        // The box takes the text as it is; the refusal comes later, when the value is to be used.
        QCOMPARE(edit->text(), input);

        QTest::keyClick(saleBox, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QCOMPARE(m_fx.prompt()->texts(), QStringList { "Моля, въведете число от 0,00 до 999 999 999,00." });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Warning);
        QCOMPARE(QApplication::focusWidget(), saleBox);
        // The rejected text stays for the operator to correct and is not replaced by the old
        // price.
        QCOMPARE(edit->text(), input);
        QCOMPARE(record(1).salePrice, before.salePrice);

        // Leaving the box asks the same and hands the keyboard back.
        QTest::keyClick(saleBox, Qt::Key_Tab);
        // Lets pending events run first, so that a focus change posted to the event loop is
        // finished before the focus is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_fx.prompt()->calls().size(), 2);
        QCOMPARE(QApplication::focusWidget(), saleBox);
        QCOMPARE(edit->text(), input);
        QCOMPARE(record(1).salePrice, before.salePrice);

        // "Запис" clicked with the mouse, which takes no focus from the box.
        auto *save = WindowFixture::control<QPushButton>(w, "btnRec");
        // Without this the click could move the focus and set off the check on leaving. Now the
        // third call has to come from the save itself.
        save->setFocusPolicy(Qt::NoFocus);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(m_fx.prompt()->calls().size(), 3);
        QCOMPARE(m_fx.prompt()->last().text, QStringLiteral("Моля, въведете число от 0,00 до 999 999 999,00."));
        QCOMPARE(record(1).salePrice, before.salePrice);
    }
};

QTEST_MAIN(TestSecondHandDialogs)
#include "test_secondhand_dialogs.moc"
