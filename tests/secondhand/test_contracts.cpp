/*
 * Prints the consignment and sale contracts through the real printing program and reads the PDFs
 * back with the poppler tools, comparing text, page counts and picture counts with one fixed
 * record. Before each test init() makes fresh data and work folders, settings and a scripted
 * prompt; the file name queued in that prompt is where the PDF is expected, so choose() comes
 * before print(). One kind of dispatch waits for the printing program, so the PDF can be read at
 * once. The other only records the arguments, to run them later or to show that nothing was handed
 * over.
 */
#include "Fixtures.h"
#include "ScriptedPrompt.h"
#include "documents/PrintDispatch.h"
#include "secondhand/Consignment.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/SaleContract.h"
#include "service/ServiceContext.h"
#include "settings/CurrentSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The build has to define the macro as a string literal. programName is appended to it as it
// stands, so the separator must already be in one of the two.
const QString ProgramFolder = QStringLiteral(QUILLMAR_PROGRAM_DIR);
// Markup, an ampersand and both quotes, as a seller may well be written.
const QString Seller = QStringLiteral("Петров <Иван> & \"Син\" 'ООД'");

// Gives what the tool wrote to standard output, or an empty string when it could not be run. A
// missing tool therefore shows up as a failed comparison in the test that called it.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // False after 60 seconds and also when the tool never started. Returning destroys the
    // QProcess, which kills a tool still running.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page's text with its runs of blanks and line breaks made single blanks.
QString pageText(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page; the closing "-" sends
    // the text to standard output instead of a file.
    const QString number = QString::number(page);
    return poppler(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-") })
        .simplified();
}

// Without a match captured(1) is empty and toInt() makes it 0, which no test expects.
int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

// Four lines of listing mean two pictures. No output at all gives -2, so a failed run is not
// mistaken for a PDF without pictures.
int imageCount(const QString &pdf)
{
    // A header line and a rule line, then one line per picture.
    return int(poppler(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size())
        - 2;
}

// The one record the tests print: taken in, then sold, with every field the checks look for.
Consignment sold()
{
    Consignment c;
    c.id = 7;
    c.dogNo = 42;
    c.dlvNames = Seller;
    c.dlvAdres = QStringLiteral("гр. Плевен, ул. Дунав 5");
    c.dlvEGN = QStringLiteral("8501011234");
    c.dlvLK = QStringLiteral("645123987");
    c.art = QStringLiteral("LG K10");
    c.serial = QStringLiteral("SN-0042");
    c.artNote = QStringLiteral("без батерия");
    // One amount with thousands and cents, one round amount: they must come out as "1 234,50" and
    // "1 000,00", and the round one still with "00 цента" in words.
    c.salePrice = 1234.5;
    c.dlvPrice = 1000;
    // Intake and sale fall on different days, so a contract showing the wrong one of the two dates
    // is noticed.
    c.dateGet = QDate(2026, 3, 2);
    c.dateSale = QDate(2026, 4, 15);
    c.saled = true;
    c.clientNames = QStringLiteral("Георги Колев");
    c.clientAdres = QStringLiteral("гр. Ловеч, ул. Търговска 1");
    c.clientInfo = QStringLiteral("0888 111 222");
    c.saleInfo = QStringLiteral("гаранция 1 месец");
    return c;
}

} // namespace

// The two contracts as they come out of the real printing program, read back
// from the PDF: signed papers, so what they say must be what is stored.
class TestContracts : public QObject {
    Q_OBJECT

private:
    // Holds the data and work folders and the PDFs, and removes them together when the test object
    // goes.
    QTemporaryDir m_root;
    QString m_data; // the shop's own templates, when it keeps them
    QString m_work;
    std::unique_ptr<ScriptedPrompt> m_prompt;

    // The program folder can be replaced so that missingTemplate() can point the template search
    // at an empty folder while the dispatch keeps the real one.
    ServiceContext context(const QString &programFolder = ProgramFolder) const
    {
        ServiceContext ctx;
        ctx.dataFolder = m_data;
        ctx.programFolder = programFolder;
        return ctx;
    }

    // A dispatch whose printhtml runs to its end before the print returns.
    PrintDispatch waitingDispatch(QString *output) const
    {
        // The starter is built around the caller's pointer and runs only when something is
        // printed, so the string must outlive the printing.
        PrintDispatch dispatch(ProgramFolder, m_work);
        dispatch.setStarter(PrintDispatch::waitingStarter(240000, output));
        return dispatch;
    }

    // PDFs stay until the end of the run. Each test takes its own file names, otherwise
    // QFile::exists() could be satisfied by an earlier test's paper.
    QString pdf(const QString &name) const { return m_root.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // A failure here makes Qt Test skip the test functions, instead of each one failing for
        // want of the program.
        QVERIFY2(QFile::exists(ProgramFolder + PrintDispatch::programName), "printhtml was not built");
    }

    void init()
    {
        m_data = Fixtures::freshFolder(m_root.path(), QStringLiteral("данни"));
        m_work = Fixtures::freshFolder(m_root.path(), QStringLiteral("work"));
        // A single picture in the shop's data folder; imageCount() later counts how often it
        // reached the paper.
        QImage logo(300, 120, QImage::Format_RGB32);
        logo.fill(QColor(31, 78, 121));
        QVERIFY(logo.save(m_data + PrintDispatch::logoName, "JPEG"));
        CurrentSettings &s = CurrentSettings::current();
        // The settings are one object shared by the whole process, so they are wiped before being
        // filled.
        s = CurrentSettings();
        s.eFirm = QStringLiteral("Велмора Техник ЕООД");
        s.eAdres = QStringLiteral("гр. София, бул. Витоша 100");
        s.eMol = QStringLiteral("Петър Петров");
        s.eBul = QStringLiteral("204123456");
        s.eShopName = QStringLiteral("Сервиз Велмора");
        s.eShopAdres = QStringLiteral("гр. Плевен, ул. Вит 12");
        s.chkPrintLogo = true;
        s.rbLogoLeft = true;
        m_prompt = std::make_unique<ScriptedPrompt>();
    }

    void cleanup()
    {
        m_prompt.reset();
        CurrentSettings::current() = CurrentSettings();
    }

    void consignmentContract()
    {
        const QString file = pdf(QStringLiteral("консигнация.pdf"));
        // Queued before the print, which asks for the file name while it runs.
        m_prompt->choose(file);
        QString output;
        PrintDispatch dispatch = waitingDispatch(&output);
        QCOMPARE(ConsignmentContract::print(sold(), context(), dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(file), qPrintable(output));
        QCOMPARE(m_prompt->texts(), QStringList());

        // One copy for each party.
        QCOMPARE(pageCount(file), 2);
        for (int page = 1; page <= 2; ++page) {
            const QString text = pageText(file, page);
            // Both copies carry the seller's personal numbers here, unlike the sale contract.
            // pageText() has already made the blanks plain, no-break ones included, so the amounts
            // can be written with ordinary spaces.
            for (const QString &expected : { QStringLiteral("ДОГОВОР ЗА КОНСИГНАЦИЯ № 42"),
                     QStringLiteral("Днес, 02.03.2026 г."), QStringLiteral("Велмора Техник ЕООД, ЕИК 204123456,"),
                     Seller + QStringLiteral(", ЕГН 8501011234, лична карта № 645123987"),
                     QStringLiteral("1 234,50 € словом: Хиляда двеста тридесет и четири евро и 50 цента"),
                     QStringLiteral("1 000,00 € словом: Хиляда евро и 00 цента"), QStringLiteral("без батерия") })
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n  not in:\n") + text));
            // Placeholders in the templates start with a percent sign, so one left on the page is
            // a field that was not filled in.
            QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
            // The ampersand in the seller's name has to be escaped once for HTML; a visible
            // "&amp;" would mean it was escaped twice.
            QVERIFY2(!text.contains(QStringLiteral("&amp;")), qPrintable(text));
        }
        // The logo found beside the document on both pages.
        QCOMPARE(imageCount(file), 2);
    }

    void saleContract()
    {
        const QString file = pdf(QStringLiteral("продажба.pdf"));
        m_prompt->choose(file);
        QString output;
        PrintDispatch dispatch = waitingDispatch(&output);
        QCOMPARE(SaleContract::print(sold(), context(), dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(file), qPrintable(output));

        QCOMPARE(pageCount(file), 2);
        // The copies differ: page 1 is the shop's, page 2 the buyer's.
        const QString shops = pageText(file, 1);
        const QString buyers = pageText(file, 2);
        for (const QString &text : { shops, buyers }) {
            for (const QString &expected :
                { QStringLiteral("Днес, 15.04.2026 г."), QStringLiteral("Дата на продажбата: 15.04.2026 г."),
                    QStringLiteral("приета на консигнация по договор № 42 от 02.03.2026"),
                    QStringLiteral("Георги Колев"), QStringLiteral("гаранция 1 месец"),
                    QStringLiteral("1 234,50 € словом: Хиляда двеста тридесет и четири евро и 50 цента") })
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n  not in:\n") + text));
            QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        }
        // The owner's personal data on the shop's copy only.
        QVERIFY2(shops.contains(Seller
                     + QStringLiteral(", адрес: гр. Плевен, ул. Дунав 5, ЕГН 8501011234, "
                                      "лична карта № 645123987")),
            qPrintable(shops));
        // The bare numbers are sought, not the whole phrase, so they are found in other wording
        // too.
        for (const QString &personal : { QStringLiteral("8501011234"), QStringLiteral("645123987") })
            QVERIFY2(!buyers.contains(personal), qPrintable(buyers));
    }

    // The shop's own wording in the data folder wins over the one shipped.
    void theShopsOwnTemplate()
    {
        QVERIFY(Fixtures::writeFile(m_data + SaleContract::templateName,
            "<html><body>\n<!-- begin of the sheet -->\n<p>Нашият договор %dogovor: %price %currency</p>\n"
            "<!-- end of the sheet -->\n<!-- end of the document -->\n</body></html>\n"));
        const QString file = pdf(QStringLiteral("наш.pdf"));
        m_prompt->choose(file);
        QString output;
        PrintDispatch dispatch = waitingDispatch(&output);
        QCOMPARE(SaleContract::print(sold(), context(), dispatch), DocumentOutcome::Printed);
        QVERIFY2(QFile::exists(file), qPrintable(output));
        // %dogovor becomes 42, %price 1 234,50 and %currency the euro sign. The sheet between the
        // markers is printed once for each party, and two such short sheets share page 1.
        QCOMPARE(pageText(file, 1).count(QStringLiteral("Нашият договор 42: 1 234,50 €")), 2);
    }

    // Both handed over before the printing program reads either: each still
    // prints its own paper with its own logo.
    void twoPrintsInQuickSuccession()
    {
        QList<QStringList> handed;
        PrintDispatch dispatch(ProgramFolder, m_work);
        // Reports a successful start without running anything, so both prints end as Printed while
        // their papers are still to be made.
        dispatch.setStarter([&handed](const QString &, const QStringList &arguments) {
            handed << arguments;
            return true;
        });
        const QString first = pdf(QStringLiteral("първи.pdf"));
        const QString second = pdf(QStringLiteral("втори.pdf"));
        // The prompt hands the names out in this order: contract 42 goes to the first file, 43 to
        // the second.
        m_prompt->choose(first);
        m_prompt->choose(second);
        Consignment other = sold();
        other.dogNo = 43;
        QCOMPARE(ConsignmentContract::print(sold(), context(), dispatch), DocumentOutcome::Printed);
        QCOMPARE(ConsignmentContract::print(other, context(), dispatch), DocumentOutcome::Printed);
        // What a register closing in between does to the shared working files.
        QFile::remove(m_work + PrintDispatch::logoName);
        QFile::remove(m_work + ConsignmentContract::templateName);

        QCOMPARE(handed.size(), 2);
        QString output;
        const PrintDispatch::Starter run = PrintDispatch::waitingStarter(240000, &output);
        // Only now are the papers made. Had the arguments pointed at shared files, both papers
        // would carry the same number or lack the logo.
        for (const QStringList &arguments : handed)
            QVERIFY2(run(ProgramFolder + PrintDispatch::programName, arguments), qPrintable(output));
        QVERIFY(pageText(first, 1).contains(QStringLiteral("ДОГОВОР ЗА КОНСИГНАЦИЯ № 42")));
        QVERIFY(pageText(second, 1).contains(QStringLiteral("ДОГОВОР ЗА КОНСИГНАЦИЯ № 43")));
        QCOMPARE(imageCount(first), 2);
        QCOMPARE(imageCount(second), 2);
    }

    void missingTemplate_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("message");
        QTest::newRow("consignment") << false << "Не е намерен HTML-файла с договора за консигнация.";
        QTest::newRow("sale") << true << "Не е намерен HTML-файла с договора за продажба.";
    }

    void missingTemplate()
    {
        QFETCH(bool, sale);
        QFETCH(QString, message);
        // The data folder holds only the logo and this one nothing, so the template is in neither
        // place.
        const QString empty = Fixtures::freshFolder(m_root.path(), QStringLiteral("empty"));
        QList<QStringList> handed;
        PrintDispatch dispatch(ProgramFolder, m_work);
        dispatch.setStarter([&handed](const QString &, const QStringList &arguments) {
            handed << arguments;
            return true;
        });
        const DocumentOutcome outcome = sale ? SaleContract::print(sold(), context(empty), dispatch)
                                             : ConsignmentContract::print(sold(), context(empty), dispatch);
        QCOMPARE(outcome, DocumentOutcome::TemplateMissing);
        QCOMPARE(m_prompt->texts(), QStringList { message });
        QCOMPARE(m_prompt->last().caption, QStringLiteral("Съобщение"));
        QCOMPARE(m_prompt->last().kind, ScriptedPrompt::Kind::Error);
        // The missing template is noticed before the printing program is called.
        QVERIFY(handed.isEmpty());
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(TestContracts)
#include "test_contracts.moc"
