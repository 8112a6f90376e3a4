/*
 * Qt Test cases for the firm details dialog, run on a database that already holds one shop record.
 * A test opens the dialog through window(), fills inputs found by object name, then saves or
 * leaves, and checks the window, the scripted prompt, the stored record and a reload counter. The
 * dialog's callback raises that counter and rebuilds the process-wide CurrentSettings, which tells
 * a completed save from a refused or failed one. init() has to come first, because the callback
 * uses the settings store created there.
 */
#include "invoice/frmFirm.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/ShopRecord.h"
#include "store/StoreError.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// "Данни за фирмата" driven as the operator uses it, on a real database.
class TestFirmWindow : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Null outside a test: init() creates it and cleanup() drops it.
    std::unique_ptr<SettingsStore> m_store;
    // Dialog callbacks since init(): 0 after a refused or failed store, 1 after a good one.
    int m_reloads = 0;

    // The callback reads m_store when it runs, not when the window is built, so the store has to
    // outlive any save.
    std::unique_ptr<frmFirm> window()
    {
        auto w = std::make_unique<frmFirm>(m_fx.db(), [this] {
            ++m_reloads;
            // Assigns through the reference, so later calls of current() see the values just read
            // from the database.
            CurrentSettings::current() = CurrentSettings::load(m_fx.db(), *m_store, Folders(), m_fx.data(), QString());
        });
        return w;
    }

    // Found by object name, so a renamed input breaks the tests at run time, not when compiling.
    static QLineEdit *edit(const frmFirm &w, const char *name) { return WindowFixture::control<QLineEdit>(w, name); }

    // setText() skips a line edit's validator but still cuts the text to maxLength(); the 13-digit
    // number used below just fits.
    static void fill(frmFirm &w, const QString &firm, const QString &address, const QString &bulstat,
        const QString &mol, const QString &vat, bool registered)
    {
        edit(w, "eFirm")->setText(firm);
        edit(w, "eAdres")->setText(address);
        edit(w, "eBul")->setText(bulstat);
        edit(w, "eMol")->setText(mol);
        edit(w, "eVat")->setText(vat);
        WindowFixture::control<QCheckBox>(w, "chkDDS")->setChecked(registered);
    }

    void storeShop()
    {
        // The VAT number and the registration are not set here, so they keep the defaults of
        // ShopRecord.
        ShopRecord r;
        r.shopName = QStringLiteral("Техномаг");
        r.shopAddress = QStringLiteral("Варна, 052 600 600");
        r.firm = QStringLiteral("Стара фирма ООД");
        r.firmAddress = QStringLiteral("Варна");
        r.mol = QStringLiteral("Петър Петров");
        r.bulstat = QStringLiteral("103456789");
        r.store(m_fx.db());
    }

private slots:
    // QTest runs this before each test function and each data row, and skips the test if a check
    // here fails.
    void init()
    {
        QVERIFY(m_fx.init());
        m_store = std::make_unique<SettingsStore>(m_fx.fresh(QStringLiteral("settings")) + QStringLiteral("key.ini"));
        m_reloads = 0;
        // The current settings are process-wide and would otherwise carry values over from the
        // test before.
        CurrentSettings::current() = CurrentSettings();
        storeShop();
    }

    // Takes things down in the reverse order of init(): the store's file lies under a path the
    // fixture gave out.
    void cleanup()
    {
        m_store.reset();
        m_fx.cleanup();
    }

    // Opens clean with the record; any change enables "Запис".
    void opensCleanAndAnyChangeEnablesSave()
    {
        auto w = window();
        // Qt reports a focus widget only for an active window, so the focus check below needs more
        // than show().
        QVERIFY(WindowFixture::showActive(*w));
        auto *save = WindowFixture::control<QPushButton>(*w, "btnRec");
        QCOMPARE(edit(*w, "eFirm")->text(), QStringLiteral("Стара фирма ООД"));
        QVERIFY(!save->isEnabled());
        QVERIFY(save->isDefault());
        QCOMPARE(QApplication::focusWidget(), edit(*w, "eFirm"));
        QTest::keyClicks(edit(*w, "eMol"), QStringLiteral("x"));
        QVERIFY(save->isEnabled());
        // Loading again drops the typed x and counts as clean, so the checkbox can be tested as a
        // change of its own.
        w->load();
        QVERIFY(!save->isEnabled());
        WindowFixture::control<QCheckBox>(*w, "chkDDS")->click();
        QVERIFY(save->isEnabled());
    }

    // Only digits go into the number; the VAT number takes Latin letters
    // and shows them as capitals; the limits are the record's widths.
    void inputRules()
    {
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        QLineEdit *bulstat = edit(*w, "eBul");
        // Without this the nine stored digits would mix with the typed ones.
        bulstat->clear();
        // Typed key by key, because setText() would go past a validator; a, b and the dash drop
        // out and 1234 is left.
        QTest::keyClicks(bulstat, QStringLiteral("12ab3-4"));
        QCOMPARE(bulstat->text(), QStringLiteral("1234"));
        QLineEdit *vat = edit(*w, "eVat");
        vat->clear();
        QTest::keyClicks(vat, QStringLiteral("bg1034-5"));
        QCOMPARE(vat->text(), QStringLiteral("BG10345"));
        QCOMPARE(edit(*w, "eFirm")->maxLength(), 35);
        QCOMPARE(edit(*w, "eAdres")->maxLength(), 50);
        QCOMPARE(edit(*w, "eMol")->maxLength(), 35);
        QCOMPARE(bulstat->maxLength(), 13);
    }

    // refusals() ticks the registration for every row and every row lacks a VAT number, so the
    // first three rows also show that this rule is checked last.
    void refusals_data()
    {
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("bulstat");
        QTest::addColumn<QString>("mol");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Ten digits are refused, while nine and thirteen pass in other tests. With the firm empty
        // too, the row shows that the number is checked before the name.
        QTest::newRow("number of 10 digits, firm empty too") << ""
                                                             << "1034567890"
                                                             << "Иван"
                                                             << ""
                                                             << "Въведете коректно идентификационен номер по БУЛСТАТ!"
                                                             << "eBul";
        // Three spaces count as an empty name.
        QTest::newRow("firm of blanks") << "   "
                                        << "103456789"
                                        << "Иван"
                                        << ""
                                        << "Въведете име на фирмата!"
                                        << "eFirm";
        QTest::newRow("no responsible person") << "Фирма"
                                               << "103456789"
                                               << ""
                                               << ""
                                               << "Въведете материално отговорно лице на фирмата!"
                                               << "eMol";
        // The only row where nothing but the VAT number is wrong.
        QTest::newRow("registered without a VAT number") << "Фирма"
                                                         << "103456789"
                                                         << "Иван"
                                                         << ""
                                                         << "Моля, въведете ДДС номера на фирмата!"
                                                         << "eVat";
    }

    // A refused store names the input, focuses it and keeps every typed value.
    void refusals()
    {
        QFETCH(QString, firm);
        QFETCH(QString, bulstat);
        QFETCH(QString, mol);
        QFETCH(QString, vat);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        fill(*w, firm, QStringLiteral("Варна"), bulstat, mol, vat, true);
        // A refused input gives false; a failing database throws instead, as
        // failedStoreKeepsTheTypedValues() shows.
        QVERIFY(!w->save());
        // Comparing the whole list also proves that checking stops at the first error, with one
        // message.
        QCOMPARE(m_fx.prompt()->texts(), QStringList { message });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Error);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QVERIFY(w->isVisible());
        QCOMPARE(edit(*w, "eBul")->text(), bulstat);
        QCOMPARE(m_reloads, 0);
        QCOMPARE(ShopRecord::load(m_fx.db()).firm, QStringLiteral("Стара фирма ООД"));
    }

    // Stored trimmed, then the whole of the current settings is read again:
    // contracts take the firm's name and address from there.
    void storeReloadsTheCurrentSettings()
    {
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        fill(*w, QStringLiteral(" Нова фирма ЕООД "), QStringLiteral(" София, ул. Раковски 1 "),
            QStringLiteral("2034567890123"), QStringLiteral(" Мария Иванова "), QStringLiteral("BG203456789"), true);
        // Clicks the button instead of calling save(), so that closing with Accepted is covered as
        // well.
        QTest::mouseClick(WindowFixture::control<QPushButton>(*w, "btnRec"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QCOMPARE(m_reloads, 1);
        // Filled by the callback from the database, so the comparisons below cover the full way:
        // trimmed, stored and read back.
        const CurrentSettings &s = CurrentSettings::current();
        QCOMPARE(s.eFirm, QStringLiteral("Нова фирма ЕООД"));
        QCOMPARE(s.eAdres, QStringLiteral("София, ул. Раковски 1"));
        QCOMPARE(s.eMol, QStringLiteral("Мария Иванова"));
        QCOMPARE(s.eBul, QStringLiteral("2034567890123"));
        QCOMPARE(s.eVat, QStringLiteral("BG203456789"));
        QVERIFY(s.chkDDS);
        // Not an input of fill(); saving the firm must leave the shop's own name alone.
        QCOMPARE(s.eShopName, QStringLiteral("Техномаг"));
    }

    // A database that refuses: the failure reaches the general error box and
    // the window keeps what was typed.
    void failedStoreKeepsTheTypedValues()
    {
        // Added after init() has stored the record, so only the dialog's own update is aborted.
        m_fx.db().exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Shop BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        auto w = window();
        QVERIFY(WindowFixture::showActive(*w));
        // Passes every input check, so save() gets as far as the database; without registration an
        // empty VAT number is accepted.
        fill(*w, QStringLiteral("Нова фирма"), QStringLiteral("София"), QStringLiteral("103456789"),
            QStringLiteral("Иван"), QString(), false);
        QVERIFY_THROWS_EXCEPTION(StoreError, w->save());
        QVERIFY(w->isVisible());
        // Still dirty, so the typed values count as unsaved.
        QVERIFY(w->isDirty());
        QCOMPARE(edit(*w, "eFirm")->text(), QStringLiteral("Нова фирма"));
        QCOMPARE(m_reloads, 0);
    }

    // Leaving with a change asks, No being the default; No keeps the window
    // and the changes, Yes drops them. Esc, "Изход" and the close box alike.
    void closeQuery_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Изход") << "btnExit";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }

    // Leaves the same window three times: clean, changed with the answer No, and changed with the
    // answer Yes.
    void closeQuery()
    {
        QFETCH(QString, how);
        auto w = window();
        // Any value other than the first two falls through to close().
        const auto leave = [&] {
            if (how == "btnExit")
                QTest::mouseClick(WindowFixture::control<QPushButton>(*w, "btnExit"), Qt::LeftButton);
            else if (how == "esc")
                QTest::keyClick(w.get(), Qt::Key_Escape);
            else
                w->close();
        };
        QVERIFY(WindowFixture::showActive(*w));
        leave();
        QVERIFY(!w->isVisible()); // clean: no question
        QVERIFY(m_fx.prompt()->calls().isEmpty());

        // The clean leave hid the window, so it is shown again before the change.
        QVERIFY(WindowFixture::showActive(*w));
        edit(*w, "eFirm")->setText(QStringLiteral("Друга фирма"));
        // The answer is set beforehand, because the question is put and answered inside leave().
        m_fx.prompt()->answer(Prompt::Answer::No);
        leave();
        QCOMPARE(m_fx.prompt()->texts(), QStringList { "Желаете ли изход без запис на направените промени?" });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Изход"));
        QCOMPARE(m_fx.prompt()->last().defaultAnswer, Prompt::Answer::No);
        QVERIFY(w->isVisible());
        QCOMPARE(edit(*w, "eFirm")->text(), QStringLiteral("Друга фирма"));

        // No kept the change, so the same edit brings up the question again.
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        leave();
        QVERIFY(!w->isVisible());
        // Read from the database, not from the window, to prove that the dropped name was not
        // stored.
        QCOMPARE(ShopRecord::load(m_fx.db()).firm, QStringLiteral("Стара фирма ООД"));
    }

    // "Банкови сметки" opens the account list.
    void bankAccountsButton()
    {
        auto w = window();
        auto *banks = WindowFixture::control<QPushButton>(*w, "btnBank");
        // Disabled until a handler is set.
        QVERIFY(!banks->isEnabled());
        int opened = 0;
        w->setBankAccounts([&] { ++opened; });
        QVERIFY(WindowFixture::showActive(*w));
        QTest::mouseClick(banks, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QVERIFY(w->isVisible());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included after it.
QTEST_MAIN(TestFirmWindow)
#include "test_firm_window.moc"
