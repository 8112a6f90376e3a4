/*
 * Runs the sale window against a database into which init() puts one unsold consignment, with a
 * payout price of 100 and a sale price of 150, under a set clock. The tests build frmSale2nd from
 * stored(), fill it through its named controls, press OK and load the record again to see what was
 * written. Prompts are answered from a script that has to be filled before the press, and started
 * print jobs are collected in m_fx.starts(). The cases run from a completed sale through the
 * question below the payout price, refused input and cancelling to a device already sold.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "secondhand/Consignment.h"
#include "secondhand/SaleContract.h"
#include "secondhand/frmSale2nd.h"
#include "settings/CurrentSettings.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Lets Prompt::Answer travel through QVariant, which addColumn and QFETCH need for the answer
// column.
Q_DECLARE_METATYPE(Prompt::Answer)

namespace {

// Differs from today, so a sale date copied from the intake date would show up in
// saleStoresAndPrints().
const QDate taken(2026, 3, 2);
const QDate today(2026, 4, 15);

} // namespace

// "Продажба" driven as the operator drives it, on a record in the real
// database; prints recorded instead of made.
class TestSaleWindow : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    // Bound to the fixture's database, so m_fx must stay declared above it: members are
    // initialised in the order of their declaration.
    Database &m_db = m_fx.db();
    qlonglong m_id = 0;

    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = m_fx.program();
        return ctx;
    }

    // Loads the record afresh on each call, so a check sees what the database holds and not what
    // the window remembers. The row m_id must exist, as the result is dereferenced straight away.
    Consignment stored() { return *Consignment::load(m_db, m_id); }

    // The recording dispatch has to be in place before OK is pressed, because a successful sale
    // prints at once.
    void open(frmSale2nd &w)
    {
        w.setPrintDispatch(m_fx.dispatch());
        QVERIFY(WindowFixture::showActive(w));
    }

    template <typename T> static T *field(frmSale2nd &w, const char *name)
    {
        return WindowFixture::control<T>(w, name);
    }
    static QLineEdit *edit(frmSale2nd &w, const char *name) { return field<QLineEdit>(w, name); }

    // Replaces the whole content of the line. An empty text leaves it blank, which
    // cancelChangesNothing() uses to provoke a refusal.
    static void type(QLineEdit *line, const QString &text)
    {
        line->setFocus();
        line->selectAll();
        line->del();
        line->insert(text);
    }

    // The name carries a blank on both sides; saleStoresAndPrints() expects it stored without
    // them.
    static void fillBuyer(frmSale2nd &w)
    {
        type(edit(w, "eNames"), QStringLiteral(" Георги Колев "));
        type(edit(w, "eAdres"), QStringLiteral("гр. Ловеч"));
        type(edit(w, "eInfo"), QStringLiteral("0888 111 222"));
        type(edit(w, "eSaleInfo"), QStringLiteral("гаранция 1 месец"));
    }

    static void ok(frmSale2nd &w) { QTest::mouseClick(field<QPushButton>(w, "btnOk"), Qt::LeftButton); }

private slots:
    // QtTest calls this before each test function and each data row, so no row meets a sale made
    // by an earlier one. The settings are global and therefore go back to their defaults here.
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate(SaleContract::templateName));
        CurrentSettings::current() = CurrentSettings();
        Clock::set(QDateTime(today, QTime(16, 5)));
        // The two prices are the marks the tests work around: 140 sells without a question, while
        // 99.99 is under the payout of 100 and asks.
        m_id = m_db.insert(QStringLiteral("SndHand"),
            { { QStringLiteral("DogNo"), 42 }, { QStringLiteral("DlvNames"), QStringLiteral("Мария Иванова") },
                { QStringLiteral("Art"), QStringLiteral("LG K10") },
                { QStringLiteral("Serial"), QStringLiteral("SN-0042") },
                { QStringLiteral("ArtNote"), QStringLiteral("без батерия") }, { QStringLiteral("DlvPrice"), 100.0 },
                { QStringLiteral("SalePrice"), 150.0 }, { QStringLiteral("DateGet"), taken },
                { QStringLiteral("saled"), false }, { QStringLiteral("payed"), false } });
    }

    void cleanup()
    {
        m_fx.cleanup();
        // The clock is global state apart from the fixture, so it is reset on its own.
        Clock::reset();
    }

    void saleStoresAndPrints()
    {
        // Scripted up front, because pressing OK runs the sale and the printing in one go.
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmSale2nd w(context(), stored());
        open(w);
        QCOMPARE(field<QLabel>(w, "lbArt")->text(), QStringLiteral("LG K10   SN-0042"));
        QCOMPARE(field<QLabel>(w, "lbArtNote")->text(), QStringLiteral("без батерия"));
        QCOMPARE(field<QDoubleSpinBox>(w, "ePrice")->value(), 150.0);
        QCOMPARE(w.focusWidget(), field<QDoubleSpinBox>(w, "ePrice"));
        // The box is ticked yet hidden, so the operator cannot switch the contract off.
        QVERIFY(field<QCheckBox>(w, "chkPrn")->isChecked());
        QVERIFY(field<QCheckBox>(w, "chkPrn")->isHidden());

        // Below the proposed 150 but above the payout of 100, so no question is due and texts()
        // has to stay empty.
        field<QDoubleSpinBox>(w, "ePrice")->setValue(140);
        fillBuyer(w);
        ok(w);

        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QVERIFY(!w.isVisible());
        QVERIFY(w.isSold());
        const Consignment c = stored();
        QVERIFY(c.saled);
        QCOMPARE(c.salePrice, 140.0);
        QCOMPARE(c.clientNames, QStringLiteral("Георги Колев"));
        QCOMPARE(c.clientAdres, QStringLiteral("гр. Ловеч"));
        QCOMPARE(c.clientInfo, QStringLiteral("0888 111 222"));
        QCOMPARE(c.saleInfo, QStringLiteral("гаранция 1 месец"));
        // Today, whatever the day it came in; the payout untouched.
        QCOMPARE(c.dateSale, today);
        QCOMPARE(c.dateGet, taken);
        QVERIFY(!c.payed);
        QCOMPARE(c.dlvPrice, 100.0);
        // The contract, always.
        QCOMPARE(m_fx.starts().size(), 1);
    }

    // Below the payout price asks; "No" keeps the window open with the price
    // selected and nothing stored, "Yes" sells.
    void belowThePayoutAsks_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<Prompt::Answer>("answer");
        QTest::addColumn<bool>("soldAfter");

        QTest::newRow("a stotinka below, no") << 99.99 << true << Prompt::Answer::No << false;
        QTest::newRow("a stotinka below, yes") << 99.99 << true << Prompt::Answer::Yes << true;
        QTest::newRow("0, yes") << 0.0 << true << Prompt::Answer::Yes << true;
        // The bound is strict: 100 is not below 100. The scripted No would stop the sale if the
        // question came up after all, and the row would fail.
        QTest::newRow("equal: not asked") << 100.0 << false << Prompt::Answer::No << true;
    }

    void belowThePayoutAsks()
    {
        QFETCH(double, price);
        QFETCH(bool, asked);
        QFETCH(Prompt::Answer, answer);
        QFETCH(bool, soldAfter);

        m_fx.prompt()->answer(answer);
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmSale2nd w(context(), stored());
        open(w);
        fillBuyer(w);
        field<QDoubleSpinBox>(w, "ePrice")->setValue(price);
        ok(w);

        if (asked) {
            // The first call and not the last: after Yes the sale goes on to printing, which may
            // add calls of its own.
            const ScriptedPrompt::Call question = m_fx.prompt()->calls().first();
            QCOMPARE(question.kind, ScriptedPrompt::Kind::Question);
            QCOMPARE(question.caption, QStringLiteral("Съобщение"));
            QCOMPARE(question.text,
                QStringLiteral("Въвели сте цена, по-ниска от цената за изплащане по договора!\r"
                               "Желаете ли да продължите с продажбата?"));
            QCOMPARE(question.defaultAnswer, Prompt::Answer::No);
        } else {
            QCOMPARE(m_fx.prompt()->texts(), QStringList());
        }
        QCOMPARE(stored().saled, soldAfter);
        // The window closes exactly when the sale is stored; after No it stays for another price.
        QCOMPARE(w.isVisible(), !soldAfter);
        if (soldAfter) {
            QCOMPARE(stored().salePrice, price);
        } else {
            QCOMPARE(stored().salePrice, 150.0);
            QCOMPARE(w.focusWidget(), field<QDoubleSpinBox>(w, "ePrice"));
            QVERIFY(m_fx.starts().isEmpty());
        }
    }

    void refusedInputs_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");

        // -5 is also below the payout price, yet a single error is expected, so the sign has to be
        // checked before the payout question. The spin box must allow negative values as well:
        // setValue() clamps to the range, and a minimum of 0 would turn -5 into 0.
        QTest::newRow("negative price") << -5.0 << "Георги Колев"
                                        << "гр. Ловеч"
                                        << "Не може да въвеждате отрицателна цена!"
                                        << "ePrice";
        // Blanks count as no name, so the check has to look at the trimmed text. Price and address
        // are valid here, which leaves one possible message.
        QTest::newRow("names of blanks") << 150.0 << "   "
                                         << "гр. Ловеч"
                                         << "Въведете имената на клиента!"
                                         << "eNames";
        QTest::newRow("no address") << 150.0 << "Георги Колев"
                                    << " "
                                    << "Въведете адреса на клиента!"
                                    << "eAdres";
    }

    void refusedInputs()
    {
        QFETCH(double, price);
        QFETCH(QString, names);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, focused);

        frmSale2nd w(context(), stored());
        open(w);
        field<QDoubleSpinBox>(w, "ePrice")->setValue(price);
        type(edit(w, "eNames"), names);
        type(edit(w, "eAdres"), address);
        ok(w);

        QCOMPARE(m_fx.prompt()->texts(), QStringList { message });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Грешка"));
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Error);
        QCOMPARE(w.focusWidget(), w.findChild<QWidget *>(focused));
        QVERIFY(w.isVisible());
        QVERIFY(!stored().saled);
        QVERIFY(m_fx.starts().isEmpty());
    }

    // Edits, then "Отказ", Escape or the close box: the record as it was.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Отказ") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelChangesNothing()
    {
        QFETCH(int, how);
        // The hash of the whole file also reveals writes to columns and tables that the field
        // checks at the end do not look at.
        const QByteArray before = Fixtures::fileHash(m_fx.databasePath());
        frmSale2nd w(context(), stored());
        open(w);
        field<QDoubleSpinBox>(w, "ePrice")->setValue(90);
        fillBuyer(w);
        // A refused "OK" on the way changes nothing either.
        type(edit(w, "eAdres"), QString());
        ok(w);
        if (how == 0)
            QTest::mouseClick(field<QPushButton>(w, "btnCancel"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.isSold());
        const Consignment c = stored();
        QVERIFY(!c.saled);
        QCOMPARE(c.salePrice, 150.0);
        QVERIFY(c.clientNames.isEmpty());
        QVERIFY(!c.dateSale.isValid());
        QCOMPARE(Fixtures::fileHash(m_fx.databasePath()), before);
    }

    // Only a device still in the shop is sold.
    void soldDeviceIsNotSoldAgain()
    {
        // Marked as sold directly in the table, so run() has to learn it from the stored record.
        m_db.update(
            QStringLiteral("SndHand"), { { QStringLiteral("saled"), true } }, QStringLiteral("id = ?"), { m_id });
        PrintDispatch dispatch = m_fx.dispatch();
        QVERIFY(!frmSale2nd::run(context(), m_id, dispatch, nullptr));
        // An id that no inserted record has. Both refusals are silent: run() returns false and no
        // prompt appears.
        QVERIFY(!frmSale2nd::run(context(), m_id + 100, dispatch, nullptr));
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it
// for the slots to be found and linked.
QTEST_MAIN(TestSaleWindow)
#include "test_sale_window.moc"
