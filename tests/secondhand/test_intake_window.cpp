/*
 * Exercises frmGet, the window that takes a device in on consignment, from typing to the stored
 * row and the contract sent to print. Before each test function or data row, init() sets up the
 * database, contract template, catalogue, settings, clock and session, and cleanup() undoes the
 * fixture and the clock. A test queues a printer choice if it expects to print, builds a window on
 * context() and m_session, opens it, fills it and clicks a button. It then reads the outcome from
 * the scripted prompt, the recorded print starts, the window state and the SndHand table.
 * Functions ending in _data supply the rows for the test of the same name.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/ConsignmentSession.h"
#include "secondhand/TypedCurrency.h"
#include "secondhand/frmGet.h"
#include "service/Catalogue.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The date init() puts on the clock, so a stored date can be compared exactly. It lies after the
// change to the euro, so tests that don't set the clock themselves work in euro.
const QDate today(2026, 3, 2);

// What the operator types for a device taken in; every check passes.
struct Input {
    QString brand = QStringLiteral("SAMSUNG");
    QString model = QStringLiteral("Galaxy S3");
    QString serial = QStringLiteral("R58M12345");
    QString note = QStringLiteral("със зарядно");
    // The sale price has to be above the payout: 150 against 100 passes, while the checks() row
    // that lowers it to 100 is refused.
    double salePrice = 150;
    double dlvPrice = 100;
    // Lower case and a double blank on purpose: the window is expected to turn this into "Иван
    // Петров". The address below has outer blanks for the same reason and is stored without them.
    QString names = QStringLiteral("иван  петров");
    QString address = QStringLiteral(" гр. Плевен, ул. Вит 3 ");
    // Ten digits here and nine in the identity card are the lengths the window accepts; checks()
    // tries each with one digit fewer.
    QString egn = QStringLiteral("8001011234");
    QString idCard = QStringLiteral("645123987");
};

} // namespace

// "Приемане на уред" driven as the operator drives it: typed fields, "Запис"
// and "Отказ", messages read through the scripted prompt, the stored row read
// back from the real database, prints recorded instead of made.
class TestIntakeWindow : public QObject {
    Q_OBJECT

private:
    // Must stay above m_db: members are initialised in the order they are declared, and m_db is
    // bound to the database of this fixture. The binding happens once, before init() has run, so
    // db() has to refer to the same object throughout.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();
    // Carries the print choice from one window to the next within a test; init() replaces it so
    // that no test inherits the choice of the one before.
    ConsignmentSession m_session;

    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = m_fx.program();
        return ctx;
    }

    // The dispatch goes in before the window is shown, so a print started by a later click lands
    // in m_fx.starts().
    void open(frmGet &w)
    {
        w.setPrintDispatch(m_fx.dispatch());
        QVERIFY(WindowFixture::showActive(w));
    }

    template <typename T> static T *field(frmGet &w, const char *name) { return WindowFixture::control<T>(w, name); }
    static QLineEdit *edit(frmGet &w, const char *name) { return field<QLineEdit>(w, name); }

    // Into the field with the focus, as typed; leaving it does what it does.
    static void type(QWidget *target, const QString &text)
    {
        // Moving the focus makes the previous field run whatever it does on being left, such as
        // putting the names in order. Processing the events lets that finish before the new text
        // arrives.
        target->setFocus();
        QApplication::processEvents();
        QLineEdit *line = qobject_cast<QLineEdit *>(target);
        // A combo box is typed into through its inner line edit, so brand and model must be
        // editable boxes; otherwise line would be null below.
        if (auto *box = qobject_cast<QComboBox *>(target))
            line = box->lineEdit();
        // Clears by editing, as an operator would, so a second type() into the same field replaces
        // the text instead of adding to it.
        line->selectAll();
        line->del();
        // Stays true for an empty text, which is why the branch below also asks for isEmpty(). An
        // empty text goes to insert() and leaves the line as del() left it.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 128;
        // Key events carry Latin-1 only; Cyrillic arrives as typed input.
        if (latin && !text.isEmpty())
            QTest::keyClicks(line, text);
        else
            line->insert(text);
    }

    // Enters a complete intake from top to bottom. Prices are set as numbers, which keeps the
    // tests free of the decimal separator of the locale.
    static void fill(frmGet &w, const Input &in)
    {
        type(field<QComboBox>(w, "eMarka"), in.brand);
        type(field<QComboBox>(w, "eModels"), in.model);
        type(edit(w, "eSerial"), in.serial);
        type(edit(w, "eNote"), in.note);
        field<QDoubleSpinBox>(w, "eSalePrice")->setValue(in.salePrice);
        field<QDoubleSpinBox>(w, "eDlvPrice")->setValue(in.dlvPrice);
        type(edit(w, "eNames"), in.names);
        type(edit(w, "eAdres"), in.address);
        type(edit(w, "eEGN"), in.egn);
        type(edit(w, "eLK"), in.idCard);
        // Takes the focus out of the identity card, the last field typed, so that it too has been
        // left before a test goes on.
        edit(w, "eSerial")->setFocus();
        QApplication::processEvents();
    }

    // The click is delivered before this returns, so tests can read messages, focus and rows
    // straight after it.
    static void save(frmGet &w) { QTest::mouseClick(field<QPushButton>(w, "btnOk"), Qt::LeftButton); }

    int rows() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM SndHand")).toInt(); }

private slots:
    // QtTest calls this before each test function and again before each data row, so every row
    // starts from an empty SndHand. The fixture comes first because the steps after it use its
    // database and data folder.
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate(ConsignmentContract::templateName));
        Catalogue catalogue(m_db);
        // Puts the brand and model of the default Input in the catalogue. The inner call runs
        // first, and its result ties the model to the brand.
        catalogue.addModel(catalogue.addBrand(QStringLiteral("SAMSUNG")), QStringLiteral("Galaxy S3"));
        // The settings are shared by the whole process, so values left by an earlier test are
        // overwritten with defaults.
        CurrentSettings::current() = CurrentSettings();
        Clock::set(QDateTime(today, QTime(10, 30)));
        m_session = ConsignmentSession();
    }

    // QtTest runs this after a failed test as well, so a clock set by a test that stopped early
    // does not reach the next one.
    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
    }

    // From an empty table: contract 1, every field, stored before the contract
    // is printed.
    void firstIntakeStoresEveryField()
    {
        // Queues the answer before the window asks for a printer.
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmGet w(context(), m_session);
        open(w);
        QCOMPARE(edit(w, "eDogNo")->text(), QStringLiteral("1"));
        QVERIFY(edit(w, "eDogNo")->isReadOnly());
        QCOMPARE(w.focusWidget(), field<QComboBox>(w, "eMarka"));
        QVERIFY(field<QCheckBox>(w, "chkPrn")->isChecked());

        // Thirty characters of serial go in and the first 25 stay.
        Input in;
        // Longer than the table keeps: the fields take no more than is kept.
        in.serial = QStringLiteral("123456789012345678901234567890");
        // Typed length is 12 + 30 = 42, of which the field keeps 35: the 12 of the name and 23 of
        // the x. Closing up the double blank then takes one more away, leaving 11 + 23 = 34, the
        // text compared below.
        in.names = QStringLiteral("иван  петров") + QString(30, QLatin1Char('x'));
        fill(w, in);
        QCOMPARE(edit(w, "eSerial")->text(), QStringLiteral("1234567890123456789012345"));
        // Leaving the names put them in order.
        QCOMPARE(edit(w, "eNames")->text(), QStringLiteral("Иван Петров") + QString(23, QLatin1Char('x')));
        field<QCheckBox>(w, "chkPayed")->setChecked(true);

        QSignalSpy stored(&w, &frmGet::consignmentStored);
        // Starts at -1 so that a print that never starts cannot be mistaken for one that found an
        // empty table.
        int rowsWhenPrinting = -1;
        // The printer choice comes after the row is in the table.
        PrintDispatch dispatch = m_fx.dispatch();
        // Replaces the recording starter, so this test looks at rowsWhenPrinting and not at
        // m_fx.starts(). Returning true reports the print as started.
        dispatch.setStarter([this, &rowsWhenPrinting](const QString &, const QStringList &) {
            rowsWhenPrinting = rows();
            return true;
        });
        w.setPrintDispatch(dispatch);
        save(w);

        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(rowsWhenPrinting, 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Loads the row by the id the window reports, so the comparisons below are with what the
        // table holds, not with the fields of the window.
        const std::optional<Consignment> c = Consignment::load(m_db, w.storedId());
        // Has to come before the first c-> below, as load() may return nothing.
        QVERIFY(c);
        QCOMPARE(stored.at(0).at(0).toLongLong(), c->id);
        QCOMPARE(c->dogNo, 1);
        // Brand and model are stored as one text, joined by a blank.
        QCOMPARE(c->art, QStringLiteral("SAMSUNG Galaxy S3"));
        QCOMPARE(c->serial, QStringLiteral("1234567890123456789012345"));
        QCOMPARE(c->artNote, QStringLiteral("със зарядно"));
        QCOMPARE(c->salePrice, 150.0);
        QCOMPARE(c->dlvPrice, 100.0);
        QCOMPARE(c->dlvNames, QStringLiteral("Иван Петров") + QString(23, QLatin1Char('x')));
        QCOMPARE(c->dlvAdres, QStringLiteral("гр. Плевен, ул. Вит 3"));
        QCOMPARE(c->dlvEGN, QStringLiteral("8001011234"));
        QCOMPARE(c->dlvLK, QStringLiteral("645123987"));
        QCOMPARE(c->dateGet, today);
        // "Незабавно изплащане": paid out on the day it came in.
        QVERIFY(c->payed);
        QCOMPARE(c->datePay, today);
        QVERIFY(!c->saled);
        // The printer choice is on record as a call although texts() was empty above: texts()
        // holds messages, not choices.
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::ChoosePrinter);
    }

    // Each row spoils one field of an otherwise valid Input, so only the check under test can stop
    // the save.
    void checks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: no message, the focus only
        QTest::addColumn<QString>("focused");

        QTest::newRow("brand") << "eMarka"
                               << ""
                               << ""
                               << "eMarka";
        QTest::newRow("model") << "eModels"
                               << ""
                               << ""
                               << "eModels";
        // A single blank counts as no serial.
        QTest::newRow("serial") << "eSerial"
                                << " "
                                << ""
                                << "eSerial";
        // The sale price stays at 150, above 0, so the payout check alone can fail.
        QTest::newRow("payout of 0") << "eDlvPrice"
                                     << "0"
                                     << "Въведете коректна изкупна цена"
                                     << "eDlvPrice";
        // Equal prices are refused: with a payout of 100, a sale price of 100 is not enough.
        QTest::newRow("sale price equal to the payout") << "eSalePrice"
                                                        << "100"
                                                        << "Въведете по-голяма цена от изкупната"
                                                        << "eSalePrice";
        QTest::newRow("names of blanks") << "eNames"
                                         << "   "
                                         << "Въведете имената на продавача"
                                         << "eNames";
        QTest::newRow("address of blanks") << "eAdres"
                                           << "  "
                                           << "Въведете адреса на продавача"
                                           << "eAdres";
        QTest::newRow("ЕГН of 9 digits") << "eEGN"
                                         << "800101123"
                                         << "Въведете коректен ЕГН на продавача"
                                         << "eEGN";
        QTest::newRow("identity card of 8 digits") << "eLK"
                                                   << "64512398"
                                                   << "Въведете коректен номер на лична карта на продавача"
                                                   << "eLK";
    }

    // Each check of "Запис" with its message and focus; the window stays open
    // with what was typed and nothing is stored or printed.
    void checks()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focused);

        frmGet w(context(), m_session);
        open(w);
        fill(w, Input());
        // Looked up as a plain QWidget because the rows name combo boxes, line edits and spin
        // boxes alike.
        QWidget *target = w.findChild<QWidget *>(control);
        QVERIFY(target);
        if (auto *money = qobject_cast<QDoubleSpinBox *>(target))
            money->setValue(value.toDouble());
        else
            type(target, value);
        // No row expects the focus in the note, so finding it in the expected field afterwards
        // proves that the save moved it there.
        edit(w, "eNote")->setFocus();
        QApplication::processEvents();

        save(w);

        // Exactly one message, or none: a refused save must not go on to report further fields.
        QCOMPARE(m_fx.prompt()->texts(), message.isEmpty() ? QStringList() : QStringList { message });
        if (!message.isEmpty()) {
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
            QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Error);
        }
        QWidget *expected = w.findChild<QWidget *>(focused);
        // A combo or spin box may hold the focus in an inner widget, so a descendant of the
        // expected control counts too.
        QVERIFY2(expected == w.focusWidget() || expected->isAncestorOf(w.focusWidget()),
            qPrintable(w.focusWidget()->objectName()));
        QVERIFY(w.isVisible());
        QCOMPARE(rows(), 0);
        QVERIFY(m_fx.starts().isEmpty());
        // What was typed stays for the operator to mend.
        QCOMPARE(edit(w, "eNote")->text(), QStringLiteral("със зарядно"));
    }

    void onlyDigitsInThePersonalNumbers()
    {
        frmGet w(context(), m_session);
        open(w);
        // Keys are judged one by one: the letter, the hyphen and the blank are dropped, leaving
        // 80010112345678, and the field is full after ten digits, at 8001011234.
        QTest::keyClicks(edit(w, "eEGN"), QStringLiteral("80a01-01 12345678"));
        QCOMPARE(edit(w, "eEGN")->text(), QStringLiteral("8001011234"));
        // The dot is dropped and the tenth digit, 0, no longer fits, which leaves 645123987.
        QTest::keyClicks(edit(w, "eLK"), QStringLiteral("6451.239870"));
        QCOMPARE(edit(w, "eLK")->text(), QStringLiteral("645123987"));
        // A pasted text with a letter is refused whole.
        edit(w, "eLK")->clear();
        // insert() has the whole result validated at once, so the eight good digits are lost along
        // with the letter.
        edit(w, "eLK")->insert(QStringLiteral("64512398x"));
        QVERIFY(edit(w, "eLK")->text().isEmpty());
    }

    // "Отказ", Escape and the close box leave nothing behind, and the next
    // intake starts afresh.
    void cancelLeavesNoRow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Отказ") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelLeavesNoRow()
    {
        // 0 clicks the button, 1 presses Escape and 2 closes the window, matching the rows above.
        QFETCH(int, how);
        frmGet w(context(), m_session);
        open(w);
        fill(w, Input());
        if (how == 0)
            QTest::mouseClick(field<QPushButton>(w, "btnCancel"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(rows(), 0);
        // An id of 0 means that nothing was stored.
        QCOMPARE(w.storedId(), 0);
        QVERIFY(m_fx.starts().isEmpty());

        // Shows the same window object again, not a new one, so this covers the clearing of its
        // fields. The number is 1 again because a cancelled intake uses none up.
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(edit(w, "eDogNo")->text(), QStringLiteral("1"));
        QVERIFY(edit(w, "eNames")->text().isEmpty());
        QCOMPARE(field<QDoubleSpinBox>(w, "eSalePrice")->value(), 0.0);
    }

    // Taken by another intake while this one was open: the next number, silently.
    void takenNumberIsReplaced()
    {
        // Only the number is filled in. With one row numbered 7 the window offers 8, so the next
        // number follows the highest in use and not the count of rows.
        m_db.insert(QStringLiteral("SndHand"), { { QStringLiteral("DogNo"), 7 } });
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmGet w(context(), m_session);
        open(w);
        QCOMPARE(edit(w, "eDogNo")->text(), QStringLiteral("8"));
        fill(w, Input());
        // Plays the other intake: it takes 8 while the open window still shows 8, so the save has
        // to move on to 9.
        m_db.insert(QStringLiteral("SndHand"), { { QStringLiteral("DogNo"), 8 } });
        save(w);
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QCOMPARE(Consignment::load(m_db, w.storedId())->dogNo, 9);
        // The one row numbered 8 is the one inserted above, so the window did not store a
        // duplicate.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM SndHand WHERE DogNo = 8")).toInt(), 1);
    }

    // Unchecked, nothing is printed; the choice holds for the next intake of
    // the same register, and a new register starts checked again.
    void printChoiceKeepsWhileTheRegisterLives()
    {
        {
            // This window is destroyed at the end of the block, so the unchecked box seen in the
            // next one must have been kept in the session.
            frmGet w(context(), m_session);
            open(w);
            field<QCheckBox>(w, "chkPrn")->setChecked(false);
            fill(w, Input());
            save(w);
            QCOMPARE(rows(), 1);
            // Counts all prompt calls, so it also shows that no printer was asked for.
            QCOMPARE(m_fx.prompt()->calls().size(), 0);
            QVERIFY(m_fx.starts().isEmpty());
        }
        frmGet again(context(), m_session);
        open(again);
        QVERIFY(!field<QCheckBox>(again, "chkPrn")->isChecked());
        QCOMPARE(edit(again, "eDogNo")->text(), QStringLiteral("2"));

        // A second session beside m_session, on the same database: the box is checked again, so
        // the choice is not kept in the database.
        ConsignmentSession fresh;
        frmGet other(context(), fresh);
        open(other);
        QVERIFY(field<QCheckBox>(other, "chkPrn")->isChecked());
    }

    // The row is kept whatever becomes of its contract.
    void failedPrintKeepsTheRecord_data()
    {
        QTest::addColumn<bool>("templateThere");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("printer choice cancelled") << true << "" << QStringList();
        QTest::newRow("no template") << false << "HP LaserJet"
                                     << QStringList { "Не е намерен HTML-файла с договора за консигнация." };
    }

    void failedPrintKeepsTheRecord()
    {
        QFETCH(bool, templateThere);
        QFETCH(QString, printer);
        QFETCH(QStringList, messages);
        // init() has just copied the template, so it is removed here to make the contract fail
        // after the row is stored.
        if (!templateThere)
            QVERIFY(QFile::remove(m_fx.data() + ConsignmentContract::templateName));
        m_fx.prompt()->choose(printer);
        frmGet w(context(), m_session);
        open(w);
        fill(w, Input());
        save(w);
        QCOMPARE(m_fx.prompt()->texts(), messages);
        // A failed print still closes the window as a finished intake, unlike a failed check,
        // which keeps it open.
        QVERIFY(!w.isVisible());
        QCOMPARE(rows(), 1);
        QVERIFY(m_fx.starts().isEmpty());
    }

    // A window opened on 31.12.2025 stores in the currency of the moment of
    // "Запис": across midnight the typed leva prices are carried into euro,
    // the operator told and nothing stored until the next "Запис".
    void storedInTheCurrencyOfItsMoment_data()
    {
        QTest::addColumn<QDateTime>("opened");
        QTest::addColumn<QDateTime>("saved");
        // Each half gives the sign beside the sale price, then the one beside the payout.
        QTest::addColumn<QString>("signs"); // before the first "Запис", after it
        QTest::addColumn<bool>("told");
        // Currency, payout, sale price and date, joined by "|". The currency is 0 for leva and 1
        // for euro.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("paper"); // what the printed contract says of the price

        const QDateTime eve(QDate(2025, 12, 31), QTime(23, 58));
        // The last second of the year still counts as leva.
        const QDateTime lateEve(QDate(2025, 12, 31), QTime(23, 59, 59));
        const QDateTime night(QDate(2026, 1, 1), QTime(0, 1));
        QTest::newRow("opened and stored before midnight")
            << eve << lateEve << "лв. лв.|лв. лв." << false << "0|100.0|200.0|2025-12-31"
            << "200,00 лв. словом: Двеста лв. 00 ст.";
        // At the fixed rate of 1.95583 leva to the euro, 100 / 1.95583 = 51.13 and 200 / 1.95583 =
        // 102.26 after rounding to cents. The date is also that of the save, not of the opening.
        QTest::newRow("opened before midnight, stored after it")
            << eve << night << "лв. лв.|€ €" << true << "1|51.13|102.26|2026-01-01"
            << "102,26 € словом: Сто и две евро и 26 цента";
        // Prices typed into a window opened in euro are euro already, so 100 and 200 are stored
        // unchanged.
        QTest::newRow("opened and stored after midnight")
            << night << night.addSecs(60) << "€ €|€ €" << false << "1|100.0|200.0|2026-01-01"
            << "200,00 € словом: Двеста евро и 00 цента";
    }

    void storedInTheCurrencyOfItsMoment()
    {
        QFETCH(QDateTime, opened);
        QFETCH(QDateTime, saved);
        QFETCH(QString, signs);
        QFETCH(bool, told);
        QFETCH(QString, paper);
        // Overrides the clock of init() and must come before the window is built, so that it opens
        // in the currency of that moment.
        Clock::set(opened);
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmGet w(context(), m_session);
        open(w);
        Input in;
        in.salePrice = 200;
        in.dlvPrice = 100;
        fill(w, in);
        const auto shownSigns = [&w] {
            return field<QLabel>(w, "lbSaleCurrency")->text() + QLatin1Char(' ')
                + field<QLabel>(w, "lbDlvCurrency")->text();
        };
        // Read before the clock moves; the second reading follows the first save, and the two
        // joined make the signs column.
        QStringList seen { shownSigns() };

        // Only the clock changes here. The open window has to notice the new currency by itself
        // when the save is clicked.
        Clock::set(saved);
        save(w);
        seen << shownSigns();
        QCOMPARE(seen.join(QLatin1Char('|')), signs);
        if (told) {
            QCOMPARE(m_fx.prompt()->texts(), QStringList { TypedCurrency::message(Currency::euro(), "Запис") });
            QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
            QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Information);
            QVERIFY(w.isVisible());
            QCOMPARE(rows(), 0);
            // The fields themselves now hold the euro amounts, so the operator sees what the next
            // save will store.
            QCOMPARE(field<QDoubleSpinBox>(w, "eSalePrice")->value(), 102.26);
            QCOMPARE(field<QDoubleSpinBox>(w, "eDlvPrice")->value(), 51.13);
            QCOMPARE(w.focusWidget(), field<QDoubleSpinBox>(w, "eSalePrice"));
            // The clock has not moved since the conversion, so this click stores the prices as
            // they stand.
            save(w);
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(rows(), 1);
        // Reads the database file by its path and key instead of through m_db, so the text
        // compared is what reached the disk. QTEST fetches the "row" column itself, which is why
        // there is no QFETCH for it.
        QTEST(Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(),
                  QStringLiteral("SELECT currency, DlvPrice, SalePrice, DateGet FROM SndHand;"))
                  .trimmed(),
            "row");
        // The contract handed to the printing program, as the seller signs it.
        QCOMPARE(m_fx.starts().size(), 1);
        QString file;
        // The path of the contract travels as a "file=" argument; mid(5) cuts off those five
        // characters.
        for (const QString &argument : m_fx.starts().first())
            if (argument.startsWith(QStringLiteral("file=")))
                file = argument.mid(5);
        const QString html = QString::fromUtf8(Fixtures::readFile(file));
        // Works on a copy because replace() changes the string in place and html is still needed
        // for the failure text. Tags become blanks, not nothing, so words in neighbouring elements
        // don't run together, and simplified() then reduces each run of white space to one blank.
        QVERIFY2(QString(html)
                     .replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "))
                     .simplified()
                     .contains(paper),
            qPrintable(html));
    }

    void tabOrder()
    {
        frmGet w(context(), m_session);
        open(w);
        QStringList visited;
        // One pass for each name in the list below, so the two have to change together. The name
        // is noted before Tab is pressed, which makes the first entry the field focused on
        // opening.
        for (int i = 0; i < 14; ++i) {
            QWidget *at = QApplication::focusWidget();
            // The focus can sit on an unnamed inner widget, so this climbs to the nearest parent
            // with a name. With none found, an empty name is recorded and the comparison fails.
            while (at && at->objectName().isEmpty())
                at = at->parentWidget();
            visited << (at ? at->objectName() : QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited,
            QStringList({ "eMarka", "eModels", "eSerial", "eNote", "eSalePrice", "eDlvPrice", "chkPayed", "eNames",
                "eAdres", "eEGN", "eLK", "chkPrn", "btnOk", "btnCancel" }));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestIntakeWindow)
#include "test_intake_window.moc"
