/*
 * Drives fmBank by keys, clicks and direct calls, then compares the panel's inputs, the messages
 * recorded by the scripted prompt and the accounts in the database. init() prepares the fixture
 * and stores two accounts, which the row counts and list positions below rely on. Each test shows
 * its window active before it sends keys, because focus can be checked only in an active window.
 * An answer to a question has to be given to the prompt before the call that asks it.
 */
#include "grid/GridView.h"
#include "invoice/BankAccount.h"
#include "invoice/fmBank.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// "Банкови сметки" driven as the operator uses it, on a real database.
class TestBankWindow : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;

    static QLineEdit *edit(const fmBank &w, const char *name) { return WindowFixture::control<QLineEdit>(w, name); }

    static void type(fmBank &w, const QString &bank, const QString &iban, const QString &bic)
    {
        // Typed key by key where the keys are Latin, so the input rules act.
        edit(w, "eBank")->setText(bank);
        for (const auto &[name, text] : { std::pair { "eIBAN", iban }, { "eBIC", bic } }) {
            // keyClicks() adds to the text already there, so the input is emptied first.
            edit(w, name)->clear();
            QTest::keyClicks(edit(w, name), text);
        }
    }

    // Reads the database, not the grid, in the order of BankAccount::all(). Each account becomes
    // bank|IBAN|BIC, so one without a BIC ends in a bar.
    QStringList stored()
    {
        QStringList rows;
        for (const BankAccount &a : BankAccount::all(m_fx.db()))
            rows << a.bank + QLatin1Char('|') + a.iban + QLatin1Char('|') + a.bic;
        return rows;
    }

    // Stores directly, past the window's input rules and checks.
    void add(const QString &bank, const QString &iban)
    {
        BankAccount a;
        a.bank = bank;
        a.iban = iban;
        a.store(m_fx.db());
    }

private slots:
    void init()
    {
        QVERIFY(m_fx.init());
        // Stored against the order of names, so that a list in order of entry would be noticed.
        add(QStringLiteral("УниКредит Булбанк"), QStringLiteral("BG21UNCR70001522734501"));
        add(QStringLiteral("Алианц Банк"), QStringLiteral("BG07CECB97901012345601"));
    }

    void cleanup() { m_fx.cleanup(); }

    // The list by bank name, its columns fixed; opening stands on the first row.
    void listByBankName()
    {
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        auto *grid = WindowFixture::control<GridView>(w, "cxGrid");
        // The account stored second stands first and is current, so the order comes from the name.
        QCOMPARE(grid->currentValue(QStringLiteral("Bank")).toString(), QStringLiteral("Алианц Банк"));
        QVERIFY(!grid->isSortable());
        QVERIFY(!grid->horizontalHeader()->sectionsMovable());
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        QVERIFY(!w.isEditing());
    }

    // A new account: the panel takes the window, the codes become capitals,
    // the bank's first letter too; stored as a non-VAT account and current.
    void newAccount()
    {
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(w.isEditing());
        // While the panel is open the grid, New and Exit are all off, so the operator can neither
        // change the current row nor leave by the button in the middle of an edit.
        QVERIFY(!WindowFixture::control<GridView>(w, "cxGrid")->isEnabled());
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("btnExit"))->isEnabled());
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("btnNew"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), edit(w, "eBank"));
        // The IBAN is typed with a blank, a dash and 24 letters and digits. The blank and the dash
        // are dropped and the input stops at 22 characters, so the last two nines are lost.
        type(w, QStringLiteral("  банка ДСК "), QStringLiteral("bg18 rzbb-9155012345678999"),
            QStringLiteral("stsabgsf"));
        QCOMPARE(edit(w, "eIBAN")->text(), QStringLiteral("BG18RZBB91550123456789"));
        QCOMPARE(edit(w, "eBIC")->text(), QStringLiteral("STSABGSF"));
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, "btnRec"), Qt::LeftButton);
        // A valid, unused IBAN is stored without a single message or question.
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QVERIFY(!w.isEditing());
        // Only the ends of the name are trimmed and its first letter raised; the new account then
        // falls between the two from init().
        QCOMPARE(stored(),
            (QStringList { "Алианц Банк|BG07CECB97901012345601|", "Банка ДСК|BG18RZBB91550123456789|STSABGSF",
                "УниКредит Булбанк|BG21UNCR70001522734501|" }));
        QVERIFY(!BankAccount::all(m_fx.db()).at(1).vatAccount);
        // Position 1 is the new account, so the window has moved to it from the first row, where
        // it opened.
        QCOMPARE(w.currentAccountId(), BankAccount::all(m_fx.db()).at(1).id);
        QVERIFY(w.findChild<QAction *>(QStringLiteral("btnExit"))->isEnabled());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Two blanks count as no name, just as an empty input does.
        QTest::newRow("no bank") << "  "
                                 << "BG18RZBB91550123456789"
                                 << ""
                                 << "Въведете име на банката!"
                                 << "eBank";
        QTest::newRow("BIC of 9") << "ДСК"
                                  << "BG18RZBB91550123456789"
                                  << "STSABGSF0"
                                  << "Банковият код трябва да е с дължина 8 или 11 символа!"
                                  << "eBIC";
        QTest::newRow("IBAN of 21") << "ДСК"
                                    << "BG18RZBB9155012345678"
                                    << ""
                                    << "IBAN трябва да е с дължина 22 символа!"
                                    << "eIBAN";
        // This IBAN belongs to an account from init(). As the input at fault is the bank's name,
        // the focus goes there and not to the IBAN.
        QTest::newRow("the IBAN of another account") << "ДСК"
                                                     << "BG21UNCR70001522734501"
                                                     << ""
                                                     << "Такава банкова сметка вече е въведена!"
                                                     << "eBank";
    }

    // Refused: the message, the input at fault focused, the panel open with
    // what was typed, nothing stored.
    void refusals()
    {
        QFETCH(QString, bank);
        QFETCH(QString, iban);
        QFETCH(QString, bic);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        // add() and save() are called directly, without key or button, so that the result of
        // save() can be tested.
        w.add();
        type(w, bank, iban, bic);
        QVERIFY(!w.save());
        // The whole list is compared, so a second message or an extra question would fail the test
        // too.
        QCOMPARE(m_fx.prompt()->texts(), QStringList { message });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QVERIFY(w.isEditing());
        QCOMPARE(edit(w, "eIBAN")->text(), iban);
        // The two accounts from init() and no more.
        QCOMPARE(stored().size(), 2);
    }

    // A wrong check digit is asked about, No by default: No goes back to the
    // IBAN, Yes stores it as typed.
    void wrongCheckDigits()
    {
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        w.add();
        // The last digit is 8 where the valid IBAN has 9. The length is right and the IBAN is
        // unused, so nothing but the check digits stands in the way.
        type(w, QStringLiteral("ДСК"), QStringLiteral("BG18RZBB91550123456788"), QString());
        m_fx.prompt()->answer(Prompt::Answer::No);
        QVERIFY(!w.save());
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Question);
        QVERIFY(m_fx.prompt()->last().text.startsWith(QStringLiteral("Невалиден IBAN — проверете цифрите")));
        QCOMPARE(m_fx.prompt()->last().defaultAnswer, Prompt::Answer::No);
        QCOMPARE(QApplication::focusWidget(), edit(w, "eIBAN"));
        QCOMPARE(stored().size(), 2);

        // Nothing is typed again: the second save() works on what the refused one left in the
        // panel.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        QVERIFY(w.save());
        QVERIFY(stored().contains(QStringLiteral("ДСК|BG18RZBB91550123456788|")));
    }

    // Editing keeps the account's own IBAN; Escape leaves the panel first.
    void editAndEscape()
    {
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        // F2 edits the current row, which on opening is the first by name.
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(w.isEditing());
        // The whole name is selected, so typing would replace it at once.
        QCOMPARE(edit(w, "eBank")->selectedText(), QStringLiteral("Алианц Банк"));
        edit(w, "eBank")->setText(QStringLiteral("Алианц Банк България"));
        QVERIFY(w.save());
        // The IBAN is found in the database, but on the account's own row, so it is no duplicate.
        QCOMPARE(stored().first(), QStringLiteral("Алианц Банк България|BG07CECB97901012345601|"));

        QTest::keyClick(&w, Qt::Key_Insert);
        // The first Escape closes only the panel and drops the new account; the second one closes
        // the window.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isEditing());
        QVERIFY(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(stored().size(), 2);
    }

    // A database that refuses keeps the account in the panel.
    void failedStoreKeepsEditing()
    {
        // From here on every insert into NewBank fails. The trigger has to come after init(),
        // which inserts its own two accounts.
        m_fx.db().exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON NewBank BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        fmBank w(m_fx.db());
        QVERIFY(WindowFixture::showActive(w));
        w.add();
        type(w, QStringLiteral("ДСК"), QStringLiteral("BG18RZBB91550123456789"), QString());
        // The failure leaves save() as an exception, not as false. The panel must still be open
        // afterwards, so it may be closed only once the store has succeeded.
        QVERIFY_THROWS_EXCEPTION(StoreError, w.save());
        QVERIFY(w.isEditing());
        QCOMPARE(edit(w, "eBank")->text(), QStringLiteral("ДСК"));
    }
};

QTEST_MAIN(TestBankWindow)
#include "test_bank_window.moc"
