/*
 * Follows repair orders and service accounts over the change from leva to euro at midnight on
 * 01.01.2026. The tests move the clock, open the real windows and compare what these show with the
 * rows read back from the encrypted database file, the printed card or the exported workbook. An
 * order's currency comes from its day: takeInLeva() stores one on the last leva day, while the
 * midnight tests change the clock under an open window. Expected euro amounts follow the fixed
 * rate of 1.95583 leva, rounded to cents, and the agreed leva are kept beside them.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "service/Catalogue.h"
#include "service/OrderMoney.h"
#include "service/ServiceCard.h"
#include "service/ServiceOrder.h"
#include "service/frmNewServ.h"
#include "service/frmOtchet.h"
#include "service/frmPayServ.h"
#include "service/frmServ.h"
#include "service/srTransact.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

constexpr qlonglong South = 3;
const QString SouthName = QStringLiteral("Сервиз Юг");
// Three minutes lie between the two moments, but they fall on either side of the change of
// currency, year and order date.
const QDateTime BeforeMidnight(QDate(2025, 12, 31), QTime(23, 58));
const QDateTime AfterMidnight(QDate(2026, 1, 1), QTime(0, 1));
const QDate SecondEuroDay(2026, 1, 2);

// The cells of the first sheet of a workbook as openpyxl reads them, a row a line.
QStringList readSheet(const QString &path)
{
    // Joins the cells of a row with '|' and cuts the empty ones at its end, so a row may yield
    // fewer cells than the header has. Numbers come out as stored, with a decimal point and
    // without the cell's format.
    const char *reader = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps(['|'.join('' if c.value is None else str(c.value) for c in row).rstrip('|')
                  for row in sheet.iter_rows()], ensure_ascii=False))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(reader), path });
    // A missing interpreter, a failing script or a run over a minute gives an empty list, which
    // the caller's check of the row count turns into a failure.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QStringList rows;
    for (const QJsonValue &v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << v.toString();
    return rows;
}

} // namespace

// The windows of the service orders across the changeover: what they propose
// for an order agreed in leva, what a window open across midnight stores and
// says, and the sums of the register and of the account with a service.
class TestChangeover : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    template <typename T> static T *child(QWidget &w, const char *name) { return WindowFixture::control<T>(w, name); }

    // Loads the order anew, so a window prepared after another one has saved starts from the
    // stored state. The id must exist.
    ServiceOrder order(qlonglong id)
    {
        const std::optional<ServiceOrder> o = ServiceOrder::load(m_db, id);
        Q_ASSERT(o);
        return *o;
    }

    // Reads the database file with the sqlcipher tool and not through Database, so the checks do
    // not rest on the code that wrote the rows. A row is one line with '|' between the columns;
    // the empty part after the last line break is dropped.
    QStringList stored(const QString &sql)
    {
        return Fixtures::sqlcipher(m_fx.databasePath(), DatabaseKey::builtIn(), sql)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_fx.data();
        ctx.programFolder = m_fx.program();
        ctx.documentsFolder = m_fx.root();
        // The windows may call these two callbacks, so they are given bodies that do nothing.
        ctx.setInformation = [](const QString &, auto) {};
        ctx.showInformation = [](bool) {};
        return ctx;
    }

    // An order taken in on the last day of leva at 200,00 лв., for South.
    qlonglong takeInLeva()
    {
        NewOrder o;
        o.clientNames = QStringLiteral("Иван Петров");
        o.clientAdres = QStringLiteral("гр. Плевен");
        o.clientPhones = QStringLiteral("-");
        o.marka = QStringLiteral("SAMSUNG");
        o.model = QStringLiteral("Galaxy S3");
        o.serial = QStringLiteral("SN-1");
        o.defect = QStringLiteral("не зарежда");
        o.suma = 200;
        o.idService = South;
        return ServiceOrders::store(m_db, o, BeforeMidnight.date());
    }

    // Goes key by key and needs a shown, active window for the focus. Selecting all first makes
    // the new text replace the proposed amount.
    static void type(QDoubleSpinBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

private slots:
    // The clock is left to the tests, each of which sets its own moment.
    void init()
    {
        QVERIFY(m_fx.init());
        QVERIFY(m_fx.copyTemplate(QStringLiteral("serv_order.html"), ServiceCard::templateName));
        m_db.insert(
            QStringLiteral("Services"), { { QStringLiteral("id"), South }, { QStringLiteral("Name"), SouthName } });
        Catalogue catalogue(m_db);
        catalogue.addModel(catalogue.addBrand(QStringLiteral("SAMSUNG")), QStringLiteral("Galaxy S3"));
        CurrentSettings::current() = CurrentSettings();
        CurrentSettings::current().eShopName = QStringLiteral("Сервиз Велмора");
    }

    void cleanup()
    {
        m_fx.cleanup();
        Clock::reset();
        // The settings are global, so the shop name set by init() would otherwise outlast the
        // test.
        CurrentSettings::current() = CurrentSettings();
    }

    // Taken on 31.12.2025, reported and handed over on 02.01.2026: both windows
    // propose the price in euro with the leva agreed beside it.
    void reportAndHandOverProposeTheEuro()
    {
        const qlonglong id = takeInLeva();
        Clock::set(QDateTime(SecondEuroDay, QTime(10, 0)));

        frmOtchet report(m_db);
        report.prepare(order(id));
        QVERIFY(WindowFixture::showActive(report));
        // 200 / 1.95583 = 102.258, rounded to 102.26. The box proposes the converted price, and
        // the label keeps the agreed sum visible.
        QCOMPARE(child<QDoubleSpinBox>(report, "eSuma")->value(), 102.26);
        QCOMPARE(child<QLabel>(report, "lbAgreed")->text(), QStringLiteral("договорена цена: 102,26 € (200,00 лв.)"));
        // These two are typed on a euro day and are stored as typed, 30 and 10, with no
        // conversion.
        type(child<QDoubleSpinBox>(report, "toService"), QStringLiteral("30"));
        type(child<QDoubleSpinBox>(report, "eInnerValue"), QStringLiteral("10"));
        QVERIFY(report.save());
        QCOMPARE(m_fx.prompt()->texts(), QStringList());

        // The order is loaded again, because the report has just changed it.
        frmPayServ handOver(m_db);
        handOver.prepare(order(id));
        QVERIFY(WindowFixture::showActive(handOver));
        QCOMPARE(child<QDoubleSpinBox>(handOver, "eSuma")->value(), 102.26);
        QCOMPARE(child<QLabel>(handOver, "lbCurrency")->text(), QStringLiteral("€"));
        QCOMPARE(child<QLabel>(handOver, "lbAgreed")->text(), QStringLiteral("договорена цена: 102,26 € (200,00 лв.)"));
        QVERIFY(handOver.save());
        // The proposal taken as it is asks nothing.
        QCOMPARE(m_fx.prompt()->texts(), QStringList());

        // Suma is now in euro and SumaLev still holds the 200 agreed; currency 1 stands for euro.
        QCOMPARE(stored(QStringLiteral("SELECT currency, Suma, SumaLev, sumServ, InnerValue, ReadyDate, PayDate, payed "
                                       "FROM serv_orders;")),
            QStringList { QStringLiteral("1|102.26|200.0|30.0|10.0|2026-01-02|2026-01-02|1") });
        // Report and handover together leave a single payment row: the 30 owed to service 3, in
        // euro.
        QCOMPARE(stored(QStringLiteral("SELECT Data, idDost, Suma, idVal FROM Payments;")),
            QStringList { QStringLiteral("2026-01-02|3|30.0|1") });
    }

    // Opened before midnight, stored after it: the order is of the new day, in
    // euro, the price typed in leva converted, and the operator is told.
    void intakeOpenAcrossMidnight()
    {
        // The clock has to be set before the window is built, as the currency label is expected to
        // show leva from the start.
        Clock::set(BeforeMidnight);
        m_fx.prompt()->choose(QStringLiteral("HP LaserJet"));
        frmNewServ w(context());
        w.setPrintDispatch(m_fx.dispatch());
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(child<QLabel>(w, "lbCurrency")->text(), QStringLiteral("лв."));
        // Typed field by field, as the operator leaves each one.
        const auto typeIn = [](QWidget *field, const QString &text) {
            // Events are processed after each change of focus, so whatever the previous field does
            // on being left has run before the next text arrives.
            field->setFocus();
            QApplication::processEvents();
            // The cast gives null for a plain line edit. Combo boxes are written through the line
            // edit inside them.
            auto *box = qobject_cast<QComboBox *>(field);
            (box ? box->lineEdit() : qobject_cast<QLineEdit *>(field))->insert(text);
        };
        typeIn(child<QComboBox>(w, "eClName"), QStringLiteral("Иван Петров"));
        typeIn(child<QLineEdit>(w, "eClAdres"), QStringLiteral("гр. Плевен"));
        typeIn(child<QComboBox>(w, "eMarka"), QStringLiteral("SAMSUNG"));
        typeIn(child<QComboBox>(w, "eModels"), QStringLiteral("Galaxy S3"));
        typeIn(child<QLineEdit>(w, "eSerial"), QStringLiteral("SN-1"));
        typeIn(child<QLineEdit>(w, "eDefect"), QStringLiteral("не зарежда"));
        child<QDoubleSpinBox>(w, "eSuma")->setValue(200);

        // Moves the focus off eDefect, the last field typed into, so that it too has been left
        // before the save.
        child<QLineEdit>(w, "eSerial")->setFocus();
        QApplication::processEvents();

        // The window is still open and filled in; the date and the currency now have to be settled
        // anew when it saves.
        Clock::set(AfterMidnight);
        QTest::mouseClick(child<QPushButton>(w, "btnRec"), Qt::LeftButton);

        QCOMPARE(m_fx.prompt()->texts(),
            QStringList {
                OrderMoney::changeoverNotice({ { QStringLiteral("Очаквана стойност на поръчката"), 200.0 } }) });
        // The expected notice is built by the same function that the program has for it, so this
        // line checks its wording on its own, with the converted amount spelled out.
        QVERIFY2(m_fx.prompt()->texts().value(0).contains(QStringLiteral("102,26 € (200,00 лв.)")),
            qPrintable(m_fx.prompt()->texts().value(0)));
        QCOMPARE(stored(QStringLiteral("SELECT PorDate, currency, Suma, SumaLev FROM serv_orders;")),
            QStringList { QStringLiteral("2026-01-01|1|102.26|200.0") });
        // The card is of the day stored, in euro, the agreed leva beside.
        const QString card = QString::fromUtf8(Fixtures::readFile(m_fx.work() + ServiceCard::templateName));
        QVERIFY2(card.contains(QStringLiteral("102,26 € (200,00 лв.)")), qPrintable(card));
        QVERIFY2(card.contains(QStringLiteral("01.01.2026")), qPrintable(card));
        // The old day must not appear anywhere on the card, as it would if the date had been fixed
        // when the window opened.
        QVERIFY2(!card.contains(QStringLiteral("31.12.2025")), qPrintable(card));
    }

    // A report typed in leva before midnight and stored after it.
    void reportOpenAcrossMidnight()
    {
        const qlonglong id = takeInLeva();
        Clock::set(BeforeMidnight);
        frmOtchet w(m_db);
        w.prepare(order(id));
        QVERIFY(WindowFixture::showActive(w));
        QCOMPARE(child<QDoubleSpinBox>(w, "eSuma")->value(), 200.0);
        // While the order and the day are both in leva there is nothing to set beside the price,
        // so the label is empty.
        QCOMPARE(child<QLabel>(w, "lbAgreed")->text(), QString());
        type(child<QDoubleSpinBox>(w, "eInnerValue"), QStringLiteral("30"));
        type(child<QDoubleSpinBox>(w, "toService"), QStringLiteral("50"));
        // Replaces the agreed 200, so 250 is the leva sum to be converted and kept.
        type(child<QDoubleSpinBox>(w, "eSuma"), QStringLiteral("250"));

        Clock::set(AfterMidnight);
        QVERIFY(w.save());

        // One notice names all three converted amounts, in the order given here.
        QCOMPARE(m_fx.prompt()->texts(),
            QStringList { OrderMoney::changeoverNotice({ { QStringLiteral("Стойност на ремонта"), 30.0 },
                { QStringLiteral("Kъм външен сервиз"), 50.0 }, { QStringLiteral("Цена към клиента"), 250.0 } }) });
        // Each amount is converted by itself and its leva kept: 250 gives 127.82, 50 gives 25.56
        // and 30 gives 15.34.
        QCOMPARE(stored(QStringLiteral("SELECT currency, Suma, SumaLev, sumServ, sumServLev, InnerValue, InnerValueLev "
                                       "FROM serv_orders;")),
            QStringList { QStringLiteral("1|127.82|250.0|25.56|50.0|15.34|30.0") });
        // The debt to the service is booked on the new day with the converted 25.56, not with the
        // 50 typed.
        QCOMPARE(stored(QStringLiteral("SELECT Data, Suma, idVal FROM Payments;")),
            QStringList { QStringLiteral("2026-01-01|25.56|1") });
    }

    // Orders of both currencies: the footer sums each apart, the printed list
    // and the worksheet say which is which.
    void registerSumsPerCurrency()
    {
        Clock::set(QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
        // Writes the rows straight into the table, so the currency is whatever the test passes, 0
        // for leva and 1 for euro, and does not depend on the clock.
        const auto add = [this](qlonglong id, const QDate &ready, int currency, double suma) {
            m_db.insert(QStringLiteral("serv_orders"),
                { { QStringLiteral("idPor"), id }, { QStringLiteral("PorDate"), ready.addDays(-3) },
                    { QStringLiteral("ReadyDate"), ready }, { QStringLiteral("ready"), true },
                    { QStringLiteral("payed"), false }, { QStringLiteral("status"), 1 },
                    { QStringLiteral("idService"), 0 }, { QStringLiteral("Art"), QStringLiteral("LG K10") },
                    { QStringLiteral("currency"), currency }, { QStringLiteral("Suma"), suma },
                    { QStringLiteral("InnerValue"), suma / 2 }, { QStringLiteral("sumServ"), 0.0 } });
        };
        add(1, QDate(2025, 12, 20), 0, 200);
        // A sum this small shows whether the leva total keeps its hundredths: 200 + 0.03 = 200.03.
        add(2, QDate(2025, 12, 22), 0, 0.03);
        add(3, QDate(2026, 1, 10), 1, 50);

        frmServ w(context());
        QVERIFY(WindowFixture::showActive(w));
        const GridModel *model = w.grid()->gridModel();
        QCOMPARE(model->dataRowCount(), 3);
        // One total line for each currency present, not one for each order.
        QCOMPARE(model->totalLineCount(), 2);
        const int suma = model->columnOf(QStringLiteral("Suma"));
        const int currency = model->columnOf(QStringLiteral("currency"));
        QStringList lines;
        for (int line = 0; line < model->totalLineCount(); ++line)
            lines << model->totalText(currency, line) + QLatin1Char(' ') + model->totalText(suma, line);
        QCOMPARE(lines, (QStringList { QStringLiteral("BGN 200,03 лв."), QStringLiteral("EUR 50,00 €") }));

        const QString file = m_fx.root() + QStringLiteral("serv_orders.xlsx");
        // The file name is scripted before the export is triggered, which asks for it.
        m_fx.prompt()->choose(file);
        child<QAction>(w, "btnExport")->trigger();
        const QStringList sheet = readSheet(file);
        // Seven is the least possible: a title, the header, three orders and two totals.
        QVERIFY2(sheet.size() >= 7, qPrintable(sheet.join(QLatin1Char('\n'))));
        const QStringList header = sheet.value(1).split(QLatin1Char('|'));
        // The columns are found by their headings, so moving them in the export does not matter. A
        // missing heading gives -1 and is caught by the next check.
        const int currencyAt = int(header.indexOf(QStringLiteral("Валута")));
        const int sumaAt = int(header.indexOf(QStringLiteral("Сума")));
        QVERIFY2(currencyAt >= 0 && sumaAt >= 0, qPrintable(sheet.value(1)));
        QStringList read;
        // Takes in all rows from the third to the end, so a surplus line in the sheet fails the
        // comparison as well.
        for (int row = 2; row < sheet.size(); ++row) {
            const QStringList cells = sheet.at(row).split(QLatin1Char('|'));
            read << cells.value(currencyAt) + QLatin1Char(' ') + cells.value(sumaAt);
        }
        QCOMPARE(read, (QStringList { "BGN 200", "BGN 0.03", "EUR 50", "BGN 200.03", "EUR 50" }));
    }

    // A service's account with rows on both sides of 01.01.2026: the balance
    // in euro, the leva rows converted as one sum and named apart.
    void accountAcrossTheChangeover()
    {
        Clock::set(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
        // idVal is a QVariant so that a row can be booked with no currency at all. A positive sum
        // is a debt to the service, a negative one a payment to it.
        const auto book = [this](const QDate &day, double suma, const QVariant &idVal, const QString &notes) {
            m_db.insert(QStringLiteral("Payments"),
                { { QStringLiteral("Data"), day }, { QStringLiteral("Chas"), QTime(10, 0) },
                    { QStringLiteral("idDost"), South }, { QStringLiteral("Suma"), suma },
                    { QStringLiteral("idVal"), idVal }, { QStringLiteral("Notes"), notes } });
        };
        // One row of an older version, without a currency: its date says leva.
        book(QDate(2025, 12, 10), 195.58, QVariant(), QStringLiteral("Сервизна поръчка No1/01.12.2025"));
        book(QDate(2025, 12, 20), -0.32, 0, QStringLiteral("в брой"));
        book(QDate(2026, 1, 5), 50, 1, QStringLiteral("Сервизна поръчка No7/02.01.2026"));
        book(QDate(2026, 1, 6), -20, 1, QStringLiteral("по сметка"));

        const Liabilities::Balance balance = Liabilities::balanceOf(m_db, South);
        // 195.58 - 0.32 = 195.26 in leva, with the undated currency settled by the day of the row,
        // and 50 - 20 = 30 in euro. QCOMPARE compares doubles with a tolerance, so the binary
        // remainder of the subtraction does no harm.
        QCOMPARE(balance.leva, 195.26);
        QCOMPARE(balance.euro, 30.0);
        // 195,26 лв. are 99,83 €; converting each row would make it 99,84 €.
        QCOMPARE(balance.total, 129.83);

        srTransact w(m_db, m_fx.root());
        QVERIFY(WindowFixture::showActive(w));
        auto *combo = child<QComboBox>(w, "cmbService");
        combo->setCurrentIndex(combo->findText(SouthName));
        // Earlier than the first row, 10.12.2025, so the period takes in all four movements.
        child<QDateEdit>(w, "dtFrom")->setDate(QDate(2025, 12, 1));
        child<QAction>(w, "btnReport")->trigger();

        QCOMPARE(child<QLineEdit>(w, "eBalance")->text(), QStringLiteral("129,83 €"));
        QCOMPARE(
            child<QLabel>(w, "lbLevaPart")->text(), QStringLiteral("в т.ч. движения в лева: 195,26 лв. = 99,83 €"));
        // The printed heading has to repeat both figures shown in the window.
        QCOMPARE(w.printOptions().leftTitle.value(2),
            QStringLiteral("Oбщо задължение:  129,83 €; в т.ч. движения в лева: 195,26 лв. = 99,83 €"));

        const GridModel *model = w.grid()->gridModel();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Group rows have one text across the line, so they are read whole and not cell by
            // cell.
            if (model->isGroupRow(row)) {
                shown << model->groupText(row);
                continue;
            }
            QStringList cells;
            // Follows the columns as shown; a row has either a debt or a payment, and the other
            // cell stays empty.
            for (int column : w.grid()->shownColumns())
                cells << model->displayText(row, column);
            shown << cells.join(QLatin1Char('|'));
        }
        // The group line converts debts and payments apart: 195,58 лв. give 100,00 €, with 50 more
        // 150,00 €, and 0,32 лв. give 0,16 €, with 20 more 20,16 €. Their difference is 129,84 €,
        // a cent off the balance of 129,83 €, which converts the leva as one sum.
        QCOMPARE(shown,
            (QStringList { QStringLiteral("Сервиз Юг      задължение: 150,00 €, изплатени 20,16 €; "
                                          "в т.ч. в лева: задължение 195,58 лв., изплатени 0,32 лв."),
                QStringLiteral("10.12.2025|10:00:00|195,58||BGN|Сервизна поръчка No1/01.12.2025"),
                QStringLiteral("20.12.2025|10:00:00||0,32|BGN|в брой"),
                QStringLiteral("05.01.2026|10:00:00|50,00||EUR|Сервизна поръчка No7/02.01.2026"),
                QStringLiteral("06.01.2026|10:00:00||20,00|EUR|по сметка") }));
    }
};

QTEST_MAIN(TestChangeover)
#include "test_changeover.moc"
