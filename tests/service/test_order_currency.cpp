/*
 * Drives service orders through intake, report, transfer and hand-over on either side of the
 * leva-to-euro changeover, and compares both the computed figures and the stored rows with worked
 * values. The table-driven tests of single figures and of the panel build orders in memory, while
 * the later ones write through ServiceOrders and read the result back with a separate command-line
 * process. The process-wide clock and settings decide what "today" and the shop are, so they are
 * set before a step and restored after each test. The longest test ends by printing the service
 * card to a PDF and searching its text.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "common/Currency.h"
#include "documents/PrintDispatch.h"
#include "service/OrderMoney.h"
#include "service/OrderRegister.h"
#include "service/ServiceCard.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The id of the service row that init() inserts. The expected Payments rows spell it out as the 5
// in "2026-01-02|5|30.0|1", so a change here has to be made there too.
constexpr qlonglong External = 5;
// One day on each side of the changeover: amounts of the first are leva, amounts of the second are
// euro.
const QDate LastLevaDay(2025, 12, 31);
const QDate SecondEuroDay(2026, 1, 2);

// Gives the empty value the column's exact type. QTest checks the type of each streamed cell
// against its column, and a bare std::nullopt is not a std::optional<double>.
std::optional<double> none()
{
    return std::nullopt;
}

} // namespace

// Lets the optional serve as a QTest column and be fetched again with QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)

// Service orders across the changeover: an order agreed in leva that a step
// meets in euro is converted first and keeps its leva figures; what the
// windows, the panel and the papers show of it follows from those.
class TestOrderCurrency : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole run; the folders inside it are made anew by init().
    QTemporaryDir m_root;
    QString m_data;
    QString m_work;
    // File names are appended to this with no separator added here.
    const QString m_program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
    Database m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;

    // The rows of `sql` as the independent command-line tool prints them.
    QStringList stored(const QString &sql)
    {
        // Each element is one row with its columns joined by '|', and a null prints as nothing, so
        // "0|200.0|" is a leva order with no SumaLev. Skipping empty parts drops the piece after
        // the last newline. The tool is another process, so it sees only what has been committed
        // to the file.
        return Fixtures::sqlcipher(m_db.path(), DatabaseKey::builtIn(), sql)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Loads afresh on each call, so a conversion written by an earlier step is seen by the next.
    // The id must belong to a stored order, because the optional is dereferenced.
    ServiceOrder order(qlonglong id)
    {
        const std::optional<ServiceOrder> o = ServiceOrder::load(m_db, id);
        Q_ASSERT(o);
        return *o;
    }

    // An order taken in at the counter on `day`, at an agreed price.
    qlonglong takeIn(const QDate &day, double price)
    {
        // The clock has to be set before the store, since Clock::today() supplies the order's date
        // below.
        Clock::set(QDateTime(day, QTime(17, 30)));
        NewOrder o;
        o.clientNames = QStringLiteral("Иван Петров");
        o.clientAdres = QStringLiteral("гр. Плевен");
        o.clientPhones = QStringLiteral("0888 123 456");
        o.marka = QStringLiteral("LG");
        o.model = QStringLiteral("K10");
        o.serial = QStringLiteral("SN-1");
        o.defect = QStringLiteral("не зарежда");
        o.suma = price;
        o.idService = External;
        return ServiceOrders::store(m_db, o, Clock::today());
    }

    // A report as the window makes it on `day`: the price it proposes kept,
    // the service's charge and the shop's own work typed in that day's money.
    void report(qlonglong id, const QDate &day, double sumServ, double innerValue)
    {
        Clock::set(QDateTime(day, QTime(11, 0)));
        const ServiceOrder o = order(id);
        RepairReport r;
        // The agreed price is restated in the money of the report's day: 200 leva reported on 2
        // January 2026 goes in as 102.26. The other two amounts are passed as they are and must
        // already be in that money.
        r.suma = OrderMoney::on(o, OrderMoney::Field::Suma, day).value;
        r.sumServ = sumServ;
        r.innerValue = innerValue;
        ServiceOrders::report(m_db, o, r, day, QTime(11, 0));
    }

    // Pays the price as it stands on the day. On 2 January that is 102.26 whether the order is
    // still in leva or the report has already converted it.
    void handOver(qlonglong id, const QDate &day)
    {
        Clock::set(QDateTime(day, QTime(12, 0)));
        const ServiceOrder o = order(id);
        ServiceOrders::handOver(m_db, id, OrderMoney::on(o, OrderMoney::Field::Suma, day).value, day);
    }

    // The starter keeps the output pointer, so the string must outlive the returned dispatch. The
    // caller looks for the PDF as soon as printing returns, which is why the starter used is the
    // waiting one.
    PrintDispatch dispatchTo(const QString &pdf, QString *output) const
    {
        PrintDispatch dispatch(m_program, m_work);
        const PrintDispatch::Starter run = PrintDispatch::waitingStarter(240000, output);
        // Wraps the real starter to take the dialog=1 argument out; the list comes by value, so it
        // can be edited before being passed on.
        dispatch.setStarter([run, pdf](const QString &printhtml, QStringList arguments) {
            arguments.removeAll(QStringLiteral("dialog=1"));
            return run(printhtml, arguments);
        });
        return dispatch;
    }

private slots:
    // A failure here keeps QTest from running any of the tests.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    // QTest calls this before every data row, not just every test function, so each row starts
    // with its own database and default settings.
    void init()
    {
        // The Cyrillic folder name also takes the database and the card template through a path
        // outside ASCII.
        m_data = Fixtures::freshFolder(m_root.path(), QStringLiteral("данни"));
        m_work = Fixtures::freshFolder(m_root.path(), QStringLiteral("work"));
        // QFile::copy refuses to overwrite, so this relies on the folder being fresh.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + ServiceCard::templateName,
            m_data + ServiceCard::templateName));
        m_db.open(Fixtures::makeDatabase(m_data, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), External }, { QStringLiteral("Name"), QStringLiteral("Електрон") } });
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = QStringLiteral("Сервиз Велмора");
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    // Runs after a failed test as well, so a pinned clock or changed settings do not leak into the
    // next row. The database is closed before init() makes another.
    void cleanup()
    {
        m_prompt.reset();
        Clock::reset();
        m_db.close();
        CurrentSettings::current() = CurrentSettings();
    }

    // ---- the figures of one order, without a database ----

    void figures_data()
    {
        // Literals in the rows must match these types exactly: 200.0 fits a double column, a plain
        // 200 would be rejected as an int.
        QTest::addColumn<int>("currency"); // the order's: 0 leva, 1 euro
        QTest::addColumn<double>("suma");
        QTest::addColumn<std::optional<double>>("kept"); // SumaLev
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // 200 / 1.95583 = 102.258, rounded to 102.26; the leva figure is shown in brackets because
        // the order was agreed in it.
        QTest::newRow("agreed price met in euro") << 0 << 200.0 << none() << 1 << 102.26 << "102,26 € (200,00 лв.)";
        QTest::newRow("a stotinka is a cent") << 0 << 0.01 << none() << 1 << 0.01 << "0,01 € (0,01 лв.)";
        QTest::newRow("three stotinki are two cents") << 0 << 0.03 << none() << 1 << 0.02 << "0,02 € (0,03 лв.)";
        // The amount is the rate itself, so it gives exactly one euro, while the leva beside it
        // are rounded for display to 1,96.
        QTest::newRow("the rate is a euro") << 0 << 1.95583 << none() << 1 << 1.0 << "1,00 € (1,96 лв.)";
        QTest::newRow("the largest amount")
            << 0 << 99999999.99 << none() << 1 << 51129188.11 << "51 129 188,11 € (99 999 999,99 лв.)";
        // No conversion is due when the order and the target share a currency, and leva stand
        // without euro beside them.
        QTest::newRow("leva on a day of leva") << 0 << 200.0 << none() << 0 << 200.0 << "200,00 лв.";
        QTest::newRow("converted: the leva beside")
            << 1 << 102.26 << std::optional<double>(200.0) << 1 << 102.26 << "102,26 € (200,00 лв.)";
        QTest::newRow("priced anew in euro: no leva beside")
            << 1 << 150.0 << std::optional<double>(200.0) << 1 << 150.0 << "150,00 €";
        QTest::newRow("converted, on a paper of leva: as signed")
            << 1 << 150.0 << std::optional<double>(200.0) << 0 << 200.0 << "200,00 лв.";
        // With no leva kept, the figure is multiplied back: 100 * 1.95583 = 195.583, shown as
        // 195,58. In the row above, the kept 200 is used instead of 150 * 1.95583 = 293.37.
        QTest::newRow("euro from the start, on a paper of leva") << 1 << 100.0 << none() << 0 << 195.58 << "195,58 лв.";
    }

    void figures()
    {
        QFETCH(int, currency);
        QFETCH(double, suma);
        QFETCH(std::optional<double>, kept);
        QFETCH(int, target);
        QFETCH(double, value);
        ServiceOrder o;
        o.porDate = QDate(2025, 12, 20);
        o.currency = currency == 1 ? Currency::euro() : Currency::lev();
        o.suma = suma;
        o.sumaLev = kept;
        const OrderMoney::Figure f
            = OrderMoney::in(o, OrderMoney::Field::Suma, target == 1 ? Currency::euro() : Currency::lev());
        // QCOMPARE compares doubles with a small relative tolerance; the exact cents are pinned by
        // the text check that follows.
        QCOMPARE(f.value, value);
        QTEST(OrderMoney::text(f), "text");
    }

    void typedFigures_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<QDate>("typedOn");
        QTest::addColumn<QDate>("storedOn");
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<double>>("leva");
        QTest::newRow("typed and stored in leva") << 200.0 << LastLevaDay << LastLevaDay << 200.0 << none();
        QTest::newRow("typed and stored in euro") << 200.0 << SecondEuroDay << SecondEuroDay << 200.0 << none();
        // The amount is read in the money of the day it was typed and stored in that of the next:
        // 200 leva become 102.26, and the 200 is kept beside it.
        QTest::newRow("typed in leva, stored after midnight")
            << 200.0 << LastLevaDay << QDate(2026, 1, 1) << 102.26 << std::optional<double>(200.0);
        QTest::newRow("an exact half goes up")
            << 0.03 << LastLevaDay << QDate(2026, 1, 1) << 0.02 << std::optional<double>(0.03);
    }

    // Leva come back only when a conversion took place, so convertedOn() must agree with whether
    // that value is present.
    void typedFigures()
    {
        QFETCH(double, typed);
        QFETCH(QDate, typedOn);
        QFETCH(QDate, storedOn);
        const OrderMoney::Stored s = OrderMoney::typedFor(typed, Currency::ofDate(typedOn), storedOn);
        QTEST(s.value, "value");
        QTEST(s.leva, "leva");
        QCOMPARE(OrderMoney::convertedOn(Currency::ofDate(typedOn), storedOn), s.leva.has_value());
    }

    void informationPanel_data()
    {
        QTest::addColumn<int>("currency"); // -1: none kept
        QTest::addColumn<QDate>("payDate"); // null: not handed over yet
        QTest::addColumn<QString>("price");

        QTest::newRow("paid in leva in 2025") << 0 << QDate(2025, 12, 30) << "200,00 лв.";
        QTest::newRow("a leva order still to hand over") << 0 << QDate() << "102,26 € (200,00 лв.)";
        QTest::newRow("an old order of 2025, no currency kept") << -1 << QDate(2025, 12, 30) << "200,00 лв.";
    }

    // The panel speaks of the money the order was paid in, or of the money its
    // hand-over would meet today.
    void informationPanel()
    {
        QFETCH(int, currency);
        QFETCH(QDate, payDate);
        QFETCH(QString, price);
        // An order not yet paid is priced in the money of the current day, so the clock is pinned
        // to a day in euro.
        Clock::set(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
        ServiceOrder o;
        o.porDate = QDate(2025, 12, 1);
        o.readyDate = QDate(2025, 12, 20);
        o.payDate = payDate;
        o.ready = true;
        o.payed = payDate.isValid();
        // For -1 the order keeps the currency member it was constructed with, and the 2025 dates
        // have to be enough to show leva.
        if (currency >= 0)
            o.currency = currency == 1 ? Currency::euro() : Currency::lev();
        o.suma = 200;
        o.sumServ = 60;
        o.innerValue = 20;
        const QString html = OrderRegister::informationHtml(o);
        QVERIFY2(html.contains(QStringLiteral("<b>Цена към клиент: </b>") + price), qPrintable(html));
        // The external charge follows the same choice as the price: 60 leva as they are if paid in
        // 2025, otherwise 60 / 1.95583 = 30.68 with the leva in brackets.
        QVERIFY2(html.contains(QStringLiteral("<b>Цена външен сервиз: </b>")
                     + (payDate.isValid() ? QStringLiteral("60,00 лв.") : QStringLiteral("30,68 € (60,00 лв.)"))),
            qPrintable(html));
    }

    // ---- an order across the changeover, in the file ----

    void orderAcrossTheChangeover_data()
    {
        QTest::addColumn<QDate>("reported");
        QTest::addColumn<double>("sumServ");
        QTest::addColumn<double>("innerValue");
        // The fields follow the SELECT in the test. Reported in euro, the charge and own work have
        // empty leva columns because they were never leva; reported in leva, 60 becomes 30.68 and
        // 20 becomes 10.23 at the hand-over, each with its old figure beside it.
        QTest::addColumn<QString>("order"); // as the command-line tool prints it
        QTest::addColumn<QString>("charge");

        // The price agreed at the intake, the rest set at the report in euro.
        QTest::newRow("reported in euro")
            << SecondEuroDay << 30.0 << 10.0 << "1|102.26|200.0|30.0||10.0||2025-12-31|2026-01-02|2026-01-02|1|1"
            << "2026-01-02|5|30.0|1";
        // Every amount set in leva; the hand-over converts them all.
        QTest::newRow("reported in leva") << LastLevaDay << 60.0 << 20.0
                                          << "1|102.26|200.0|30.68|60.0|10.23|20.0|2025-12-31|2025-12-31|2026-01-02|1|1"
                                          << "2025-12-31|5|60.0|0";
    }

    void orderAcrossTheChangeover()
    {
        QFETCH(QDate, reported);
        QFETCH(double, sumServ);
        QFETCH(double, innerValue);
        const qlonglong id = takeIn(LastLevaDay, 200);
        QCOMPARE(
            stored(QStringLiteral("SELECT currency, Suma, SumaLev FROM serv_orders;")), QStringList { "0|200.0|" });

        // The report comes first, so in the first row it is the step that converts, and in the
        // second it is the hand-over.
        report(id, reported, sumServ, innerValue);
        handOver(id, SecondEuroDay);

        QTEST(stored(QStringLiteral("SELECT currency, Suma, SumaLev, sumServ, sumServLev, InnerValue, "
                                    "InnerValueLev, PorDate, ReadyDate, PayDate, ready, payed FROM serv_orders;"))
                  .join(QLatin1Char('\n')),
            "order");
        // The payment keeps the money of the report's day: 60.0 with idVal 0 stays in leva even
        // after the order itself has been converted.
        QTEST(stored(QStringLiteral("SELECT Data, idDost, Suma, idVal FROM Payments;")).join(QLatin1Char('\n')),
            "charge");

        // The register's panel names the euro paid and the leva agreed.
        const ServiceOrder o = order(id);
        const QString html = OrderRegister::informationHtml(o);
        QVERIFY2(html.contains(QStringLiteral("<b>Цена към клиент: </b>102,26 € (200,00 лв.)")), qPrintable(html));

        // The card of 31.12.2025, printed again, says what was signed then.
        QVERIFY2(QFile::exists(m_program + PrintDispatch::programName), "printhtml was not built");
        const QString pdf = m_root.filePath(QStringLiteral("карта.pdf"));
        // The folder is shared by both rows, so a PDF left by the first would satisfy the
        // existence check of the second.
        QFile::remove(pdf);
        m_prompt->choose(pdf);
        // Declared before the dispatch, which writes to it through a pointer.
        QString output;
        PrintDispatch dispatch = dispatchTo(pdf, &output);
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_data;
        ctx.programFolder = m_program;
        QCOMPARE(ServiceCard::print(ctx, ServiceCard::fieldsOf(o), dispatch), ServiceCard::Outcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        // Also false when pdftotext cannot be started, so the tool has to be on the path.
        QVERIFY(reader.waitForFinished(60000));
        // Collapses the layout's padding and line breaks into single spaces, so a phrase can be
        // found wherever it was placed.
        const QString flat = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        QVERIFY2(flat.count(QStringLiteral("200,00 лв.")) == 2, qPrintable(flat));
        QVERIFY2(flat.count(QStringLiteral("31.12.2025")) >= 2, qPrintable(flat));
        // By now the stored price is 102.26 euro, so the leva on the card can only come from the
        // kept figure, and no euro sign may appear.
        QVERIFY2(!flat.contains(QStringLiteral("€")), qPrintable(flat));
    }

    // Every step that meets a leva order in euro converts it first; one on a
    // day of leva leaves it as it is.
    void stepsConvertFirst_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("order");
        // The three amounts follow the rate down to the cent: 0.03 gives 0.02, 0.01 gives 0.01 and
        // 1.95583 gives 1.0, each with its leva kept. The 2025 row leaves all the leva columns
        // empty.
        QTest::newRow("transfer in 2026") << "transfer" << SecondEuroDay << "1|0.02|0.03|0.01|0.01|1.0|1.95583";
        QTest::newRow("transfer in 2025") << "transfer" << LastLevaDay << "0|0.03||0.01||1.95583|";
        QTest::newRow("hand-over in 2026") << "handOver" << SecondEuroDay << "1|0.02|0.03|0.01|0.01|1.0|1.95583";
    }

    void stepsConvertFirst()
    {
        QFETCH(QString, step);
        QFETCH(QDate, day);
        // Reported in leva, refused and ready to go to another service or back.
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), 7 }, { QStringLiteral("PorDate"), QDate(2025, 12, 1) },
                { QStringLiteral("ReadyDate"), QDate(2025, 12, 10) }, { QStringLiteral("ready"), true },
                { QStringLiteral("payed"), false }, { QStringLiteral("status"), 2 },
                { QStringLiteral("idService"), External }, { QStringLiteral("currency"), 0 },
                { QStringLiteral("Suma"), 0.03 }, { QStringLiteral("sumServ"), 0.01 },
                { QStringLiteral("InnerValue"), 1.95583 } });
        // Any name other than "transfer" runs the hand-over, so a row for a new step needs its own
        // branch. The hand-over receives 0.02, the price already in euro.
        if (step == QLatin1String("transfer"))
            ServiceOrders::transfer(m_db, 7, 0, day);
        else
            ServiceOrders::handOver(m_db, 7, 0.02, day);
        QTEST(stored(QStringLiteral("SELECT currency, Suma, SumaLev, sumServ, sumServLev, InnerValue, InnerValueLev "
                                    "FROM serv_orders;"))
                  .join(QLatin1Char('\n')),
            "order");
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestOrderCurrency)
#include "test_order_currency.moc"
