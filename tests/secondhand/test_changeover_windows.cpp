/*
 * Walks one consignment, stored in leva on the last day of 2025, through the windows that sell it,
 * pay it out and change its prices on the first euro day. Each test gets a new record from init(),
 * moves the shared Clock, drives a window and then compares the raw database row. The scripted
 * prompt has to be given its answers before the step that asks for them, and it records the
 * messages the tests check afterwards. The clock must be set before a window is built or a record
 * is stored, since the currency follows from the day. One test prints real contracts to PDF and
 * reads their text back.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "common/Currency.h"
#include "documents/PrintDispatch.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/ConsignmentDetails.h"
#include "secondhand/ConsignmentIntake.h"
#include "secondhand/TypedCurrency.h"
#include "secondhand/frmChPrices.h"
#include "secondhand/frmPay.h"
#include "secondhand/frmSale2nd.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"
#include "widgets/MoneyBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(Prompt::Answer)

namespace {

// The macro has to expand to a string literal, because QStringLiteral builds its text at compile
// time.
const QString ProgramFolder = QStringLiteral(QUILLMAR_PROGRAM_DIR);
const QDate newYearsEve(2025, 12, 31);
const QDate newYearsDay(2026, 1, 1);

// Gives the text of a single page, since first and last page are the same number. simplified()
// turns line breaks and runs of blanks into one blank, so a phrase wrapped on the page still
// matches. If the tool does not start or finish in time the result is empty, which makes a check
// for expected text fail.
QString pageText(const QString &pdf, int page)
{
    QProcess process;
    const QString number = QString::number(page);
    process.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-") });
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

// The device consigned on 31.12.2025 at 200,00 лв. for sale and 100,00 лв. for
// the seller, met on 01.01.2026 by "Продажба" and "Изплащане на уред" as the
// operator drives them, the contracts made by the real printing program and
// read back from their PDFs, the row read back by the sqlcipher tool; and each
// money window left open across midnight.
class TestChangeoverWindows : public QObject {
    Q_OBJECT

private:
    // Must stay declared before m_db: members are initialised in order of declaration, and the
    // reference below is taken from this fixture.
    WindowFixture m_fx;
    Database &m_db = m_fx.db();
    // Set anew by init() for each test; stored() and row() both look the record up by it.
    qlonglong m_id = 0;

    ServiceContext context()
    {
        // The context only points at the fixture's database, so it must not be used beyond the
        // fixture's life.
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = ProgramFolder;
        return ctx;
    }

    // The real printhtml of this build, run to its end before the print returns.
    PrintDispatch printing(QString *output)
    {
        PrintDispatch dispatch(ProgramFolder, m_fx.work());
        // The caller's string is there to explain a missing PDF, so it must be declared before the
        // dispatch and outlive it.
        dispatch.setStarter(PrintDispatch::waitingStarter(240000, output));
        return dispatch;
    }

    // Loads the record anew on each call, so a window prepared after another one has saved starts
    // from the converted amounts. The result is dereferenced unchecked: the row must exist.
    Consignment stored() { return *Consignment::load(m_db, m_id); }

    // Reads the columns through a separate program rather than the code under test. NULL prints as
    // nothing, so "0|100.0|200.0|||0|0" is a record in leva with no kept leva amounts, neither
    // sold nor paid out, while "1|51.13|102.26|100.0|200.0|1|0" is converted and sold. The last
    // two fields are saled, then payed.
    QString row()
    {
        return Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(),
            QStringLiteral("SELECT currency, DlvPrice, SalePrice, DlvPriceLev, SalePriceLev, saled, payed FROM SndHand "
                           "WHERE id = %1;")
                .arg(m_id))
            .trimmed();
    }

    // The clock is shared by the whole process and keeps this time until the next call or until
    // cleanup() resets it.
    static void at(const QDate &day, const QTime &time) { Clock::set(QDateTime(day, time)); }

    // The box with its sign, as the operator reads them side by side.
    template <typename Window> static QString shown(Window &w, const char *box, const char *sign)
    {
        // The label holds more than the sign after the changeover: "102,26" from the box and "€
        // (200,00 лв.)" from the label give "102,26 € (200,00 лв.)".
        auto *money = WindowFixture::control<MoneyBox>(w, box);
        return money->text() + QLatin1Char(' ') + WindowFixture::control<QLabel>(w, sign)->text();
    }

    // Replaces the text by editing steps, so the line's validator applies; setText() would put the
    // text in without asking it.
    static void type(QLineEdit *line, const QString &text)
    {
        line->setFocus();
        line->selectAll();
        line->del();
        line->insert(text);
    }

    static void buyer(frmSale2nd &w)
    {
        type(WindowFixture::control<QLineEdit>(w, "eNames"), QStringLiteral("Георги Колев"));
        type(WindowFixture::control<QLineEdit>(w, "eAdres"), QStringLiteral("гр. Ловеч"));
    }

    // Sends a real mouse click instead of calling a slot, so a disabled button would leave the
    // sale undone and the test would fail.
    static void ok(QWidget &w, const char *button)
    {
        QTest::mouseClick(WindowFixture::control<QPushButton>(w, button), Qt::LeftButton);
    }

    // The message names the button to press again, so callers pass the caption read from the
    // window itself.
    QString carriedMessage(const QString &button) const { return TypedCurrency::message(Currency::euro(), button); }

private slots:
    void initTestCase()
    {
        // A failure here skips all the tests, which is clearer than a later complaint about a
        // missing PDF.
        QVERIFY2(QFile::exists(ProgramFolder + PrintDispatch::programName), "printhtml was not built");
    }

    // Runs before every test function and every data row, so no row sees what another one sold or
    // paid out.
    void init()
    {
        QVERIFY(m_fx.init());
        CurrentSettings &s = CurrentSettings::current();
        // The settings are one shared object; they are emptied before the two names are set so
        // that nothing else carries over.
        s = CurrentSettings();
        s.eFirm = QStringLiteral("Велмора Техник ЕООД");
        s.eShopName = QStringLiteral("Сервиз Велмора");
        // Has to come before the record is made: its date is taken from the clock, and the row is
        // expected to be marked as leva.
        at(newYearsEve, QTime(16, 20));
        ConsignmentIntake::Input in;
        in.dogNo = 1;
        in.brand = QStringLiteral("LG");
        in.model = QStringLiteral("K10");
        in.serial = QStringLiteral("SN-0042");
        in.salePrice = 200;
        in.dlvPrice = 100;
        in.names = QStringLiteral("Мария Иванова");
        in.address = QStringLiteral("гр. Плевен");
        in.egn = QStringLiteral("8501011234");
        in.idCard = QStringLiteral("645123987");
        Consignment record = ConsignmentIntake::record(in, Clock::today());
        m_id = ConsignmentIntake::store(m_db, record);
        // Proves the starting point: currency 0, payout 100 and sale 200 in leva, and both columns
        // for kept leva amounts still empty.
        QCOMPARE(row(), QStringLiteral("0|100.0|200.0|||0|0"));
    }

    // Runs after a failed test too, so a changed clock or changed settings cannot reach the next
    // one.
    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
        CurrentSettings::current() = CurrentSettings();
    }

    // The whole walk on New Year's Day: the offer, the sale, its contract, the
    // payout, the stored row and the consignment contract reprinted as signed.
    void soldAndPaidOutOnNewYearsDay()
    {
        at(newYearsDay, QTime(10, 15));
        ConsignmentDetails details;
        details.showRecord(stored());
        // At the fixed rate of 1.95583 leva to the euro, 200 / 1.95583 is 102.258, shown as
        // 102,26, and 100 / 1.95583 is 51.129, shown as 51,13. Nothing has been saved yet, so
        // these figures are converted for display only.
        QCOMPARE(details.value(QStringLiteral("SalePrice")), QStringLiteral("102,26 € (200,00 лв.)"));
        QCOMPARE(details.value(QStringLiteral("DlvPrice")), QStringLiteral("51,13 € (100,00 лв.)"));

        QString output;
        PrintDispatch dispatch = printing(&output);
        const QString salePdf = m_fx.root() + QStringLiteral("продажба.pdf");
        // Queued before the click on the button: the scripted answer stands in for the choice of a
        // printer, and a PDF path makes the print end in that file.
        m_fx.prompt()->choose(salePdf);
        frmSale2nd sale(context(), stored());
        sale.setPrintDispatch(dispatch);
        QVERIFY(WindowFixture::showActive(sale));
        QCOMPARE(shown(sale, "ePrice", "lbCurrency"), QStringLiteral("102,26 € (200,00 лв.)"));
        // A figure typed over it was not agreed in leva.
        WindowFixture::control<MoneyBox>(sale, "ePrice")->setValue(110);
        QCOMPARE(WindowFixture::control<QLabel>(sale, "lbCurrency")->text(), QStringLiteral("€"));
        // Going back to the converted price restores the link to the agreed amount: the contract
        // below must again show 200,00 лв. beside it.
        WindowFixture::control<MoneyBox>(sale, "ePrice")->setValue(102.26);
        buyer(sale);
        ok(sale, "btnOk");
        QCOMPARE(m_fx.prompt()->texts(), QStringList());
        QVERIFY(sale.isSold());
        QVERIFY2(QFile::exists(salePdf), qPrintable(output));
        // Both pages must carry the price, the amount in words and the date. The checks for
        // expected text come first, so a page that could not be read fails there and does not slip
        // through the check that no percent sign is present.
        for (int page = 1; page <= 2; ++page) {
            const QString text = pageText(salePdf, page);
            QVERIFY2(text.contains(QStringLiteral("102,26 € (200,00 лв.) словом: Сто и две евро и 26 цента")),
                qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Днес, 01.01.2026 г.")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        }
        // The sale converted the whole record: the payout became 51.13 as well, the leva amounts
        // moved to their own columns, and payed is still 0.
        QCOMPARE(row(), QStringLiteral("1|51.13|102.26|100.0|200.0|1|0"));

        frmPay pay(m_db);
        pay.prepare(stored());
        QVERIFY(WindowFixture::showActive(pay));
        QCOMPARE(shown(pay, "ePrice", "lbCurrency"), QStringLiteral("51,13 € (100,00 лв.)"));
        // At most the sale price, in euro: the leva figure is no bound.
        auto *price = WindowFixture::control<MoneyBox>(pay, "ePrice");
        // 150 lies between the sale price in euro, 102.26, and the one in leva, 200, so it is cut
        // only if the bound is in euro. setValue() does not emit editingFinished, so the signal is
        // sent by hand to have the bound applied.
        price->setValue(150);
        emit price->editingFinished();
        QCOMPARE(price->value(), 102.26);
        price->setValue(51.13);
        QVERIFY(pay.save());
        QCOMPARE(row(), QStringLiteral("1|51.13|102.26|100.0|200.0|1|1"));
        details.showRecord(stored());
        QCOMPARE(details.value(QStringLiteral("DlvPrice")), QStringLiteral("51,13 € (100,00 лв.)"));

        // Signed in leva on 31.12.2025: reprinted in leva, as signed.
        const QString consignmentPdf = m_fx.root() + QStringLiteral("консигнация.pdf");
        // The earlier choice served the sale contract; this print needs its own answer and its own
        // file.
        m_fx.prompt()->choose(consignmentPdf);
        // The clock still stands on 01.01.2026 and the record is already in euro, so the date and
        // the amounts in leva have to come from what the record kept.
        QCOMPARE(ConsignmentContract::print(stored(), context(), dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(consignmentPdf), qPrintable(output));
        const QString signed_ = pageText(consignmentPdf, 1);
        for (const QString &expected :
            { QStringLiteral("Днес, 31.12.2025 г."), QStringLiteral("200,00 лв. словом: Двеста лв. 00 ст."),
                QStringLiteral("100,00 лв. словом: Сто лв. 00 ст.") })
            QVERIFY2(signed_.contains(expected), qPrintable(expected + QStringLiteral("\n  not in:\n") + signed_));
        // The absence of the euro sign proves something only because the loop above has already
        // found the expected text on this page.
        QVERIFY2(!signed_.contains(QStringLiteral("€")), qPrintable(signed_));
    }

    // The question below the payout price compares euro with euro: 100,00 лв.
    // is 51,13 €.
    void belowThePayoutInEuro_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("row"); // after "No" to the question
        // 51.12 is under 51.13, so the question comes; after "No" the sale is dropped and the
        // record is not even converted.
        QTest::newRow("a cent below 51,13 €") << 51.12 << true << "0|100.0|200.0|||0|0";
        QTest::newRow("51,13 €") << 51.13 << false << "1|51.13|51.13|100.0|200.0|1|0";
        // Against the leva payout of 100 a price of 60 would be questioned; against 51.13 it is
        // not. The new euro price is stored, while the kept leva price stays 200.0.
        QTest::newRow("60,00 €, less than the leva figure") << 60.0 << false << "1|51.13|60.0|100.0|200.0|1|0";
    }

    void belowThePayoutInEuro()
    {
        QFETCH(double, price);
        QFETCH(bool, asked);
        at(newYearsDay, QTime(11, 0));
        // Queued for every row, though only the first one leads to the question.
        m_fx.prompt()->answer(Prompt::Answer::No);
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmSale2nd sale(context(), stored());
        sale.setPrintDispatch(m_fx.dispatch());
        QVERIFY(WindowFixture::showActive(sale));
        WindowFixture::control<MoneyBox>(sale, "ePrice")->setValue(price);
        buyer(sale);
        ok(sale, "btnOk");
        // The question has to be the very first prompt, ahead of the choice of a printer. The
        // check for an empty list protects first().
        const bool questioned = !m_fx.prompt()->calls().isEmpty()
            && m_fx.prompt()->calls().first().kind == ScriptedPrompt::Kind::Question;
        QCOMPARE(questioned, asked);
        QCOMPARE(sale.isSold(), !asked);
        QTEST(row(), "row");
    }

    // The price change judges the euro figures it shows: a sale price must be
    // above 51,13 €, not above 100.
    void priceChangeInEuro_data()
    {
        QTest::addColumn<double>("salePrice");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("row");
        // An equal price is refused as well: the sale price must be strictly above the payout, and
        // the refused save leaves the record in leva.
        QTest::newRow("at the converted payout")
            << 51.13 << QStringList { "Продажната цена трябва да е по-голяма от изкупната!" } << "0|100.0|200.0|||0|0";
        QTest::newRow("above it, below the leva figure") << 60.0 << QStringList() << "1|51.13|60.0|100.0|200.0|0|0";
    }

    void priceChangeInEuro()
    {
        QFETCH(double, salePrice);
        QFETCH(QStringList, messages);
        at(newYearsDay, QTime(12, 0));
        frmChPrices prices(m_db);
        prices.prepare(stored());
        QVERIFY(WindowFixture::showActive(prices));
        QCOMPARE(shown(prices, "eDlvPrice", "lbDlvCurrency"), QStringLiteral("51,13 € (100,00 лв.)"));
        WindowFixture::control<MoneyBox>(prices, "eSalePrice")->setValue(salePrice);
        // save() reports success exactly in the row that expects no message.
        QCOMPARE(prices.save(), messages.isEmpty());
        QCOMPARE(m_fx.prompt()->texts(), messages);
        QTEST(row(), "row");
    }

    // Opened on 31.12.2025 at 23:59 and saved after midnight: the figures are
    // carried into euro, the operator told, nothing stored; the next save
    // stores them in euro, converting the record.
    void windowOpenAcrossMidnight_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("before"); // box and sign at 23:59
        QTest::addColumn<QString>("after"); // the same after the first save
        QTest::addColumn<QString>("row"); // after the second save
        QTest::newRow("sale") << "frmSale2nd"
                              << "200,00 лв."
                              << "102,26 € (200,00 лв.)"
                              << "1|51.13|102.26|100.0|200.0|1|0";
        // The window handles only the payout, yet the sale price is converted along with it, since
        // a record is in one currency as a whole.
        QTest::newRow("payout") << "frmPay"
                                << "100,00 лв."
                                << "51,13 € (100,00 лв.)"
                                << "1|51.13|102.26|100.0|200.0|0|1";
        QTest::newRow("price change") << "frmChPrices"
                                      << "200,00 лв."
                                      << "102,26 € (200,00 лв.)"
                                      << "1|51.13|102.26|100.0|200.0|0|0";
    }

    void windowOpenAcrossMidnight()
    {
        QFETCH(QString, window);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // The window must be built while the clock is still on the leva day; built later, it would
        // show euro from the start and there would be nothing to carry over.
        at(newYearsEve, QTime(23, 59));
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        // Owns whichever window the row names. The save functions below hold plain pointers to the
        // same window, so they may be called only while it lives.
        std::unique_ptr<QDialog> w;
        std::function<bool()> save;
        const char *box = "ePrice";
        const char *sign = "lbCurrency";
        if (window == QLatin1String("frmSale2nd")) {
            auto *sale = new frmSale2nd(context(), stored());
            sale->setPrintDispatch(m_fx.dispatch());
            buyer(*sale);
            // The sale's result is asked from isSold(), which gives all three windows the same yes
            // or no answer.
            save = [sale] {
                sale->save();
                return sale->isSold();
            };
            w.reset(sale);
        } else if (window == QLatin1String("frmPay")) {
            auto *pay = new frmPay(m_db);
            pay->prepare(stored());
            save = [pay] { return pay->save(); };
            w.reset(pay);
        } else {
            auto *prices = new frmChPrices(m_db);
            prices->prepare(stored());
            save = [prices] { return prices->save(); };
            box = "eSalePrice";
            sign = "lbSaleCurrency";
            w.reset(prices);
        }
        QVERIFY(WindowFixture::showActive(*w));
        QCOMPARE(shown(*w, box, sign), before);

        at(newYearsDay, QTime(0, 1));
        // The first save after midnight must refuse, even though nothing in the window was edited
        // since it was shown.
        QVERIFY(!save());
        // Comparing the whole list also proves that one message was shown, not several. The sale
        // window's button is btnOk, that of the other two btnRec.
        QCOMPARE(m_fx.prompt()->texts(),
            QStringList { carriedMessage(
                WindowFixture::control<QPushButton>(*w, window == QLatin1String("frmSale2nd") ? "btnOk" : "btnRec")
                    ->text()) });
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_fx.prompt()->last().kind, ScriptedPrompt::Kind::Information);
        QVERIFY(w->isVisible());
        QCOMPARE(shown(*w, box, sign), after);
        // The window already shows euro while the row is still in leva: carrying the figures over
        // must not write anything.
        QCOMPARE(row(), QStringLiteral("0|100.0|200.0|||0|0"));

        // Nothing is typed between the two saves, so the amounts stored are the ones carried over.
        QVERIFY(save());
        QTEST(row(), "row");
    }
};

// The tests show windows, so they need a full QApplication and a platform that can activate them.
QTEST_MAIN(TestChangeoverWindows)
#include "test_changeover_windows.moc"
