/*
 * Checks what gets printed for a service order by turning the PDF back into text and searching it
 * for expected phrases. Before each test init builds a fresh data folder with templates, logo and
 * database, fills the shared settings and fixes the clock. A printing test then adjusts settings
 * or rows, gets a dispatch from dispatchTo, passes it with context() to the print function, and
 * reads the result through pageCount and pageText, which need the poppler command-line tools.
 * Settings and clock are global, so cleanup puts them back. The firm line test prints nothing and
 * works on settings of its own.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "documents/PrintDispatch.h"
#include "service/ExportProtocol.h"
#include "service/ServiceCard.h"
#include "service/ServiceContext.h"
#include "service/ServiceOrder.h"
#include "settings/CurrentSettings.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Shop and firm have different names and addresses, so a search in the printed text can tell which
// of the two was used.
const QString ShopName = QStringLiteral("Сервиз Велмора");
const QString ShopAddress = QStringLiteral("гр. Плевен, ул. Вит 12, тел. 064 800 123");
const QString FirmName = QStringLiteral("Велмора Техник ЕООД");
const QString FirmAddress = QStringLiteral("гр. София, бул. Витоша 100, ет. 4");
const QString Bulstat = QStringLiteral("204123456");

// Returns what the tool wrote to standard output. A tool that cannot be started or takes more than
// 60 seconds gives an empty string, which shows up in the tests as missing text or a page count of
// 0.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages count from 1. The same number as first and last page limits the output to that page, and
// the final "-" sends the text to standard output, where poppler() picks it up.
QString pageText(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return poppler(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
            QStringLiteral("-") });
}

// Takes the number after "Pages:" in the pdfinfo output. Without a match the captured text is
// empty and toInt makes it 0, so an unreadable PDF fails the comparison with the expected count.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

} // namespace

// The papers of the service orders as they come out of the real printing
// program, read back from the PDF: the card the client takes home and the
// protocol that goes with a device to another service.
class TestServicePapers : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole run and is removed with the test object; init clears
    // the subfolders used in it.
    QTemporaryDir m_root;
    QString m_data; // shop.mdb, the templates and the logo
    QString m_work;
    const QString m_program = QStringLiteral(QUILLMAR_PROGRAM_DIR);
    Database m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;

    ServiceContext context()
    {
        ServiceContext ctx;
        ctx.db = &m_db;
        ctx.dataFolder = m_data;
        ctx.programFolder = m_program;
        return ctx;
    }

    // Prints through printhtml into `pdf`; with the dialog of the browser
    // route answered by that file.
    PrintDispatch dispatchTo(const QString &pdf, QString *output) const
    {
        PrintDispatch dispatch(m_program, m_work);
        // The starter keeps the output pointer, so the caller's string has to live until printing
        // is over. The tests declare it before the dispatch and show it when no PDF appears.
        const PrintDispatch::Starter run = PrintDispatch::waitingStarter(240000, output);
        dispatch.setStarter([run, pdf](const QString &printhtml, QStringList arguments) {
            // removeAll reports how many arguments it took out. Only when dialog=1 was among them
            // is the PDF path added as the printer name; other argument lists go to printhtml
            // unchanged.
            if (arguments.removeAll(QStringLiteral("dialog=1")) > 0)
                arguments << QStringLiteral("printername=") + pdf;
            return run(printhtml, arguments);
        });
        return dispatch;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // A failure in initTestCase makes Qt Test skip the test functions, so a missing program is
        // reported once and not by each of them.
        QVERIFY2(QFile::exists(m_program + PrintDispatch::programName), "printhtml was not built");
    }

    void init()
    {
        // The Cyrillic folder name makes the printing go through a path outside ASCII. The slash
        // at the end is needed, as file names are appended directly to m_data below.
        m_data = m_root.filePath(QStringLiteral("данни/"));
        m_work = m_root.filePath(QStringLiteral("work/"));
        for (const QString &folder : { m_data, m_work }) {
            // The root folder outlives a single test, and QFile::copy refuses to overwrite, so
            // templates left by the previous test would make the copies below fail.
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
        }
        for (const QString &name : { ServiceCard::templateName, ExportProtocol::templateName })
            QVERIFY(QFile::copy(QStringLiteral(QUILLMAR_SOURCE_DIR "data/") + name, m_data + name));
        // The logo is drawn here, a plain 300 by 120 rectangle, so the test needs no image file.
        // The format is given explicitly and does not depend on the extension in logoName.
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(QColor(31, 78, 121));
        QVERIFY(logo.save(m_data + PrintDispatch::logoName, "JPEG"));

        // The database is created and opened with the same key. It lies in m_data, which has just
        // been emptied, so rows from an earlier test cannot remain.
        m_db.open(Fixtures::makeDatabase(m_data, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        CurrentSettings &settings = CurrentSettings::current();
        // Back to defaults first, so that only the values set below differ from them.
        settings = CurrentSettings();
        settings.eShopName = ShopName;
        settings.eShopAdres = ShopAddress;
        settings.eFirm = FirmName;
        settings.eAdres = FirmAddress;
        settings.eBul = Bulstat;
        settings.advMemo = QStringLiteral("Ремонт на телефони, лаптопи и телевизори\nРаботно време: 9-18 ч.");
        // "Today" is 16.12.2026 for the tests that print. The protocol test expects this date on
        // the page, and the reprint test relies on it being later than the days its orders were
        // taken.
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(11, 15)));
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        // The database is closed here because the next init deletes the folder that holds it.
        m_prompt.reset();
        Clock::reset();
        m_db.close();
        CurrentSettings::current() = CurrentSettings();
    }

    void cardHeaderNamesTheShop_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::newRow("with the logo") << true;
        QTest::newRow("without the logo") << false;
    }

    // The client can find and call the shop from either half of the card,
    // whether or not the logo and its advertising lines are printed.
    void cardHeaderNamesTheShop()
    {
        QFETCH(bool, logo);
        CurrentSettings::current().chkPrintLogo = logo;
        CurrentSettings::current().rbLogoLeft = true;
        const QString pdf = m_root.filePath(QStringLiteral("карта.pdf"));
        QFile::remove(pdf);
        // The file answer is given to the prompt before printing starts, since print runs to its
        // end before the test gets control back.
        m_prompt->choose(pdf);
        QString output;
        PrintDispatch dispatch = dispatchTo(pdf, &output);

        ServiceCard::Fields fields;
        fields.number = QStringLiteral("1042");
        fields.date = QStringLiteral("16.12.2026");
        fields.device = QStringLiteral("SAMSUNG Galaxy S3");
        fields.serial = QStringLiteral("R58M12345");
        fields.defect = QStringLiteral("не зарежда");
        fields.clientName = QStringLiteral("Иван Петров");
        fields.clientAddress = QStringLiteral("гр. Плевен, ул. Дунав 3");
        fields.clientPhone = QStringLiteral("0888 123 456");
        fields.backDate = QStringLiteral("18.12.2026");
        QCOMPARE(ServiceCard::print(context(), fields, dispatch), ServiceCard::Outcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));

        QCOMPARE(pageCount(pdf), 1);
        const QString text = pageText(pdf, 1);
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is
        // found even where the layout pads it. The untouched text is kept for the failure
        // messages.
        const QString flat = text.simplified();
        // Once in each half: the client's and the shop's.
        for (const QString &expected : { ShopName, ShopAddress, FirmName + QStringLiteral(", ЕИК ") + Bulstat,
                 QStringLiteral("СЕРВИЗНА КАРТА № 1042") })
            QVERIFY2(flat.count(expected) == 2, qPrintable(expected + QStringLiteral(" twice in:\n") + text));
        // The firm's address is in the settings, yet the card must show only the shop's.
        QVERIFY2(!flat.contains(FirmAddress), qPrintable(text));
        // This is the second line of advMemo: it has to be there with the logo and missing without
        // it.
        QCOMPARE(flat.contains(QStringLiteral("Работно време: 9-18 ч.")), logo);
        // None of the values set in this test contains a percent sign, so one on the page would
        // not come from them.
        QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
    }

    // The dates lie on both sides of 1 January 2026, when Bulgaria changed from the lev to the
    // euro. 1234.5 must come out as "1 234,50 лв." for an order of 31.12.2025 and as "1 234,50 €"
    // for one taken a day later. The absent column holds the other currency, so a card showing
    // both fails.
    void reprintInTheCurrencyOfItsDay_data()
    {
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("absent");

        QTest::newRow("last day of leva") << QDate(2025, 12, 31) << 1234.5 << "1 234,50 лв."
                                          << "€";
        QTest::newRow("first day of euro") << QDate(2026, 1, 1) << 1234.5 << "1 234,50 €"
                                           << "лв.";
        // A price of 0 stands for no estimate: dots to write on are expected instead of "0,00",
        // still followed by the currency of the day.
        QTest::newRow("no estimate, euro") << QDate(2026, 3, 2) << 0.0 << "................ €"
                                           << "лв.";
    }

    // A card printed again today names the money its order was taken in.
    void reprintInTheCurrencyOfItsDay()
    {
        QFETCH(QDate, taken);
        QFETCH(double, price);
        QFETCH(QString, expected);
        QFETCH(QString, absent);
        // The clock stands in December 2026, so the row from 2025 can pass only if the currency
        // follows PorDate and not the day of printing.
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), 77 }, { QStringLiteral("PorDate"), taken },
                { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("Art"), QStringLiteral("LG K10") }, { QStringLiteral("suma"), price } });
        const std::optional<ServiceOrder> order = ServiceOrder::load(m_db, 77);
        // load returns an optional; stopping here keeps the dereference below valid.
        QVERIFY(order);
        const QString pdf = m_root.filePath(QStringLiteral("повторно.pdf"));
        QFile::remove(pdf);
        m_prompt->choose(pdf);
        QString output;
        PrintDispatch dispatch = dispatchTo(pdf, &output);
        QCOMPARE(ServiceCard::print(context(), ServiceCard::fieldsOf(*order), dispatch), ServiceCard::Outcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));

        const QString flat = pageText(pdf, 1).simplified();
        // Both halves of the card.
        QVERIFY2(flat.count(expected) == 2, qPrintable(flat));
        QVERIFY2(!flat.contains(absent), qPrintable(flat));
    }

    // Made out in two copies, as it says: each complete, on a page of its own.
    void protocolPrintsTwoCopies()
    {
        CurrentSettings::current().chkPrintLogo = true;
        // The order stores only idService 5. The name "Електрон ООД" expected on the page stands
        // in this row, so the protocol has to look it up.
        m_db.insert(QStringLiteral("Services"),
            { { QStringLiteral("id"), 5 }, { QStringLiteral("Name"), QStringLiteral("Електрон ООД") } });
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), 1042 }, { QStringLiteral("PorDate"), QDate(2026, 11, 20) },
                { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("Art"), QStringLiteral("LG K10") },
                { QStringLiteral("Serial"), QStringLiteral("SN-0042") },
                { QStringLiteral("Aks"), QStringLiteral("без батерия") },
                { QStringLiteral("Defect"), QStringLiteral("не зарежда") },
                { QStringLiteral("por_note"), QStringLiteral("пукнат капак") }, { QStringLiteral("idService"), 5 } });
        const std::optional<ServiceOrder> order = ServiceOrder::load(m_db, 1042);
        QVERIFY(order);
        const QString pdf = m_root.filePath(QStringLiteral("протокол.pdf"));
        QFile::remove(pdf);
        QString output;
        PrintDispatch dispatch = dispatchTo(pdf, &output);

        QCOMPARE(ExportProtocol::print(context(), *order, dispatch), ExportProtocol::Outcome::Printed);
        QVERIFY2(QFile::exists(pdf), qPrintable(output));
        // Unlike in the card tests no file answer is prepared, and the prompt must not have shown
        // a single text.
        QCOMPARE(m_prompt->texts(), QStringList());

        // One PDF page per copy. The loop then repeats the full set of checks on each page, so a
        // second copy that is cut short fails with its page number.
        QCOMPARE(pageCount(pdf), ExportProtocol::copies);
        for (int page = 1; page <= ExportProtocol::copies; ++page) {
            const QString text = pageText(pdf, page);
            const QString flat = text.simplified();
            // Two different dates are expected: "16.12.2026" is the day of the fixed clock,
            // "20.11.2026" the day the order was taken. Mixing them up would fail.
            for (const QString &expected : { ShopName, ShopAddress, FirmName + QStringLiteral(", ЕИК ") + Bulstat,
                     QStringLiteral("ПРИЕМО-ПРЕДАВАТЕЛЕН ПРОТОКОЛ"), QStringLiteral("Дата: 16.12.2026"),
                     QStringLiteral("№ 1042 от 20.11.2026"), QStringLiteral("Електрон ООД"), QStringLiteral("SN-0042"),
                     QStringLiteral("пукнат капак"), QStringLiteral("в два еднакви екземпляра"),
                     QStringLiteral("ПРЕДАЛ:"), QStringLiteral("ПРИЕЛ:"), QStringLiteral("ВРЪЩАНЕ НА УРЕДА"),
                     QStringLiteral("Получил (за ") + ShopName + QLatin1Char(')') })
                QVERIFY2(flat.contains(expected),
                    qPrintable(expected + QStringLiteral(" not on page ") + QString::number(page)
                        + QStringLiteral(":\n") + text));
            QVERIFY2(!flat.contains(FirmAddress), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        }
    }
    // A firm line never carries a dangling ", ЕИК " for firm data not typed yet.
    void firmLineLeavesOutWhatIsMissing_data()
    {
        // With both parts present they are joined by a comma, as in "Велмора Техник ЕООД, ЕИК
        // 204123456". With one missing, the other stands alone without the comma.
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("bulstat");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << FirmName << Bulstat << FirmName + QStringLiteral(", ЕИК ") + Bulstat;
        QTest::newRow("no EIK") << FirmName << QString() << FirmName;
        QTest::newRow("no firm") << QString() << Bulstat << QStringLiteral("ЕИК ") + Bulstat;
        // A firm name of spaces counts as missing, so the result is empty and not two spaces.
        QTest::newRow("neither") << QStringLiteral("  ") << QString() << QString();
    }
    void firmLineLeavesOutWhatIsMissing()
    {
        QFETCH(QString, firm);
        QFETCH(QString, bulstat);
        QFETCH(QString, expected);
        // A local object is enough, because firmLine gets its settings as an argument.
        CurrentSettings settings;
        settings.eFirm = firm;
        settings.eBul = bulstat;
        QCOMPARE(ServiceCard::firmLine(settings), expected);
    }
};

QTEST_MAIN(TestServicePapers)
#include "test_service_papers.moc"
