/*
 * Checks grid printing on the finished paper rather than on its drawing calls: most tests build a
 * GridView, hand it to GridPrinter, write a PDF into one shared temporary folder, and compare what
 * the command line tools pdftotext and pdfinfo report with the expected text, page count and
 * paper. Both tools therefore have to be found on the path. The clock is frozen around each test,
 * because the page footer carries the print time and one test even uses that date to find the
 * footer. The two dialog routes, preview and print, are tested by replacing the Prompt that
 * GridPrinter talks to, and the page number pattern is tested by itself without printing.
 */
#include "GridSample.h"
#include "ScriptedPrompt.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "widgets/MessageBoxPrompt.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

// Lists printed to PDF files and read back with pdftotext, as the operator would
// read the paper.
class TestGridPrinter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each data
    // row. A slot whose name ends in _data only fills the table for the test of the same name.
    void init();
    void cleanup();
    void twoPageRegister();
    void accountsWithLeftTitleAndGroups();
    void pageFitsTheColumns_data();
    void pageFitsTheColumns();
    void previewLinesArePrinted();
    void pageText_data();
    void pageText();
    void previewShowsEveryPage();
    void printDialog_data();
    void printDialog();
    void previewGoesThroughPrompt();

private:
    // Lives as long as the test object and is deleted with its PDFs at the end. Tests share it, so
    // a test that checks whether a file exists needs a file name of its own.
    QTemporaryDir m_folder;
};

namespace {

// Returns the standard output of a finished program. On failure it returns a text in angle
// brackets with the error output instead, so the caller's comparison fails and a test that prints
// the page shows the reason.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is false both when the program could not be started and when it ran longer
    // than 30 seconds; the exit code is looked at only after a normal wait.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads a single page by giving the same number as first and last page, counted from 1. The
// -layout option keeps the columns of a row on one text line, which the line-based checks depend
// on, and the final dash sends the text to standard output.
QString pageOf(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return run(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
            QStringLiteral("-") });
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    // MultilineOption lets ^ and $ match at each line of the report, so a field is found wherever
    // it stands. A field that is missing gives an empty string, which fails the callers' checks.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// pdftotext lays text out by its position and does not keep runs of blanks, so
// lines are compared with their blanks collapsed.
bool hasLine(const QString &text, const QString &wanted)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A line counts when it contains the wanted text, so other text may stand before or after it.
    // An empty wanted text would match any line.
    return std::any_of(lines.cbegin(), lines.cend(),
        [&wanted](const QString &line) { return line.simplified().contains(wanted.simplified()); });
}

// Returns the page count reported by GridPrinter, which the tests compare with the expected number
// and in places again with pdfinfo's own count.
int print(const GridView &view, const GridPrintOptions &options, const QString &pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return GridPrinter(view, options).print(printer);
}

std::unique_ptr<GridView> registerView(int rows)
{
    auto view = std::make_unique<GridView>();
    // A fixed font, so the number of rows on a page does not depend on the
    // machine's default.
    view->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Columns are set before the rows that fill them, and fitColumns() comes last, once font,
    // columns, size and rows are all in place.
    view->setColumns(GridSample::columns());
    view->resize(1000, 500);
    view->setRows(GridSample::rows(rows));
    view->fitColumns();
    return view;
}

} // namespace

void TestGridPrinter::init()
{
    // 15.03.2026 10:30 is the time the tests expect in the footer. cleanup() gives the clock back
    // even when a check has ended the test early.
    Clock::set(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
}

void TestGridPrinter::cleanup()
{
    Clock::reset();
}

void TestGridPrinter::twoPageRegister()
{
    const int rows = 60;
    const std::unique_ptr<GridView> view = registerView(rows);
    // Sorting in the model makes the expected order differ from ascending order numbers, so the
    // test shows that the print follows the sorted list.
    view->gridModel()->sortBy({ { GridSample::Id, Qt::DescendingOrder } });
    GridPrintOptions options;
    options.title = QStringLiteral("Сервиз Пловдив - Готовите поръчки, неиздадени към клиенти");
    const QString pdf = m_folder.filePath(QStringLiteral("register.pdf"));

    QCOMPARE(print(*view, options, pdf), 2);
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    QVERIFY(pdfInfo(pdf, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));

    const QString first = pageOf(pdf, 1);
    const QString second = pageOf(pdf, 2);
    const QString total = view->gridModel()->totalText(GridSample::Amount);
    for (const QString &page : { first, second }) {
        QVERIFY2(page.contains(options.title), qPrintable(page));
        // The captions head every page; a hidden column is not printed.
        for (const QString &caption :
            { QStringLiteral("Поръчка"), QStringLiteral("Статус"), QStringLiteral("Имена на клиент"),
                QStringLiteral("Приемане"), QStringLiteral("Сума"), QStringLiteral("Платена") })
            QVERIFY2(page.contains(caption), qPrintable(caption));
        QVERIFY(!page.contains(QStringLiteral("Забележка")));
        QVERIFY(page.contains(QStringLiteral("15.03.2026 10:30")));
    }
    QVERIFY(first.contains(QStringLiteral("стр. 1 от 2")));
    QVERIFY(second.contains(QStringLiteral("стр. 2 от 2")));
    // The total belongs under the last row only, so the first page must not carry it.
    QVERIFY(!first.contains(total));
    QVERIFY(second.contains(total));

    // Every order once, in the order shown: 1059 heads the first page.
    const QRegularExpression order(QStringLiteral("^\\s*(1\\d{3})\\s"), QRegularExpression::MultilineOption);
    QList<int> printed;
    for (const QString &page : { first, second }) {
        for (auto it = order.globalMatch(page); it.hasNext();)
            printed.append(it.next().captured(1).toInt());
    }
    QCOMPARE(printed.size(), rows);
    // With 60 rows the numbers run from 1000 to 1059: i = 0 expects 1000 + 60 - 1 - 0 = 1059, and
    // i = 59 expects 1000. Together with the size check this rules out rows lost or repeated at
    // the page break.
    for (int i = 0; i < rows; ++i)
        QCOMPARE(printed.at(i), 1000 + rows - 1 - i);

    // Values as the list shows them: dates dd.MM.yyyy (also those loaded as ISO
    // text), money with its separators, yes/no and status in words.
    QVERIFY(second.contains(QStringLiteral("20.11.2023"))); // row 0, a QDate
    QVERIFY(second.contains(QStringLiteral("27.11.2023"))); // row 1, ISO text
    QVERIFY(second.contains(QStringLiteral("55,75"))); // row 1: 9 + 45.75 + 1
    QVERIFY(first.contains(QStringLiteral("Отказан ремонт")));
    QVERIFY(first.contains(QStringLiteral("Не")) && first.contains(QStringLiteral("Да")));
}

void TestGridPrinter::accountsWithLeftTitleAndGroups()
{
    GridView view;
    view.setColumns({
        GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")).hidden(),
        GridColumn::date(QStringLiteral("data"), QStringLiteral("Дата")),
        GridColumn::text(QStringLiteral("chas"), QStringLiteral("Час")),
        GridColumn::money(QStringLiteral("charge"), QStringLiteral("Задължение")),
        GridColumn::money(QStringLiteral("paid"), QStringLiteral("Изплатени")),
        GridColumn::text(QStringLiteral("notes"), QStringLiteral("Основание")),
    });
    // The 6 is the number of columns, not of rows. Each appended row gives its cells in column
    // order, including the hidden service column that the grouping uses.
    GridRows rows(6);
    rows.append({ QStringLiteral("ТехноСервиз"), QStringLiteral("2026-03-02"), QStringLiteral("10:15:00"), 120.0,
        QVariant(), QStringLiteral("поръчка 1001") });
    rows.append({ QStringLiteral("ТехноСервиз"), QStringLiteral("2026-03-05"), QStringLiteral("16:40:00"), QVariant(),
        50.0, QStringLiteral("в брой") });
    rows.append({ QStringLiteral("Ел Сервиз"), QStringLiteral("2026-03-03"), QStringLiteral("09:00:00"), 30.0,
        QVariant(), QStringLiteral("поръчка 1002") });
    view.setRows(std::move(rows));
    // Builds the heading of each group from its value and the sums over its rows. An empty cell
    // adds nothing: the service with a single charge of 30 and no payment gets 30,00 and 0,00.
    view.setGrouping(QStringLiteral("service"), [](const GridGroup &group) {
        return group.valueText + QStringLiteral("      задължение: ")
            + Format::formatMoney(group.sum(QStringLiteral("charge"))) + QStringLiteral(", изплатени ")
            + Format::formatMoney(group.sum(QStringLiteral("paid")));
    });
    view.fitColumns();

    GridPrintOptions options;
    options.leftTitle
        = { QStringLiteral(" ---  всички сервизи --- "), QString(), QStringLiteral("Oбщо задължение:   100,00 €; "),
              QStringLiteral("Финансови операции за периода oт 01.03.2026 до 15.03.2026") };
    options.pageText = QStringLiteral("стр. [Page #] ot [Total Pages]");
    const QString pdf = m_folder.filePath(QStringLiteral("accounts.pdf"));
    QCOMPARE(print(view, options, pdf), 1);

    const QString text = pageOf(pdf, 1);
    for (const QString &line : options.leftTitle) {
        // The blank title line is passed over, since hasLine() would find an empty text on any
        // page and prove nothing.
        if (!line.trimmed().isEmpty())
            QVERIFY2(hasLine(text, line), qPrintable(text));
    }
    // Only the bracketed placeholders are replaced; the Latin "ot" of the pattern has to come out
    // unchanged.
    QVERIFY(text.contains(QStringLiteral("стр. 1 ot 1")));
    QVERIFY(hasLine(text, QStringLiteral("Ел Сервиз      задължение: 30,00, изплатени 0,00")));
    QVERIFY(hasLine(text, QStringLiteral("ТехноСервиз      задължение: 120,00, изплатени 50,00")));
    // The rows were added with the other service first, so this order shows that the groups are
    // sorted by their value.
    QVERIFY(text.indexOf(QStringLiteral("Ел Сервиз")) < text.indexOf(QStringLiteral("ТехноСервиз")));
    QVERIFY(text.contains(QStringLiteral("02.03.2026")));
    QVERIFY(text.contains(QStringLiteral("в брой")));
}

void TestGridPrinter::pageFitsTheColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("width"); // of each column on screen, at 96 dpi
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("across"); // pages side by side for the one stretch of rows
    QTest::addColumn<double>("pointSize");

    // Room on A4 with 12.7 mm margins: 698 px portrait, 1026 px landscape.
    QTest::newRow("narrow: portrait, as on screen") << 5 << 100 << true << false << 1 << 9.0;
    // Needs 800 px against 698 px, so the print shrinks to 9 * 698 / 800, about 7.85 points, and
    // stays portrait.
    QTest::newRow("a little wide: portrait, shrunk") << 8 << 100 << true << false << 1 << 9.0 * 698 / 800;
    // 1200 px would come down to about 5.2 points in portrait; turned to landscape it is 9 * 1026
    // / 1200, about 7.7 points.
    QTest::newRow("wide: landscape, shrunk") << 12 << 100 << true << true << 1 << 9.0 * 1026 / 1200;
    // Three pages across, of up to seven columns each with the first one again.
    QTest::newRow("too wide: columns over pages") << 14 << 180 << true << true << 3 << 9.0 * 1026 / 1260;
    // At full size 1026 px holds five columns of 180 px. With the first one repeated, the pages
    // cover 5, 9, 13 and then all 14 columns, which makes four.
    QTest::newRow("not shrunk: columns over pages") << 14 << 180 << false << true << 4 << 9.0;
}

// Every column reaches the paper with its caption and values, in print no
// smaller than GridPrinter::minimumPointSize.
void TestGridPrinter::pageFitsTheColumns()
{
    QFETCH(int, columns);
    QFETCH(int, width);
    QFETCH(bool, fit);
    QFETCH(bool, landscape);
    QFETCH(int, across);
    QFETCH(double, pointSize);

    GridView view;
    view.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The widths and the expected sizes in the table are worked out for 96 dpi; on another screen
    // resolution they would not hold.
    QCOMPARE(view.logicalDpiX(), 96);
    QList<GridColumn> definitions;
    for (int c = 0; c < columns; ++c)
        definitions.append(
            GridColumn::text(QStringLiteral("c%1").arg(c), QStringLiteral("Колона%1").arg(c)).withWidth(width));
    view.setColumns(definitions);
    GridRows rows(columns);
    // Two rows, with the column number in each cell, so that a value found on paper tells which
    // column it came from.
    for (const QString &value : { QStringLiteral("първа%1"), QStringLiteral("последна%1") }) {
        QVariantList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(value.arg(c));
        rows.append(cells);
    }
    view.setRows(std::move(rows));

    GridPrintOptions options;
    options.title = QStringLiteral("Широка справка");
    options.fitToPageWidth = fit;
    // The orientation is asked for before anything is printed, then checked again below on the
    // paper size of the PDF.
    QCOMPARE(GridPrinter(view, options).orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QString pdf = m_folder.filePath(QStringLiteral("wide.pdf"));
    QCOMPARE(print(view, options, pdf), across);

    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QString::number(across));
    const QRegularExpression size(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts \\(A4\\)"));
    const QRegularExpressionMatch paper = size.match(pdfInfo(pdf, QStringLiteral("Page size")));
    QVERIFY(paper.hasMatch());
    // pdfinfo gives width and then height, so landscape paper is the one whose first number is
    // larger.
    QCOMPARE(paper.captured(1).toDouble() > paper.captured(2).toDouble(), landscape);

    QStringList pages;
    for (int page = 1; page <= across; ++page)
        pages << pageOf(pdf, page);
    for (int c = 0; c < columns; ++c) {
        const QString caption = QStringLiteral("Колона%1").arg(c);
        const QString last = QStringLiteral("последна%1").arg(c);
        const auto shows = [&pages](const QString &text) {
            return std::any_of(pages.cbegin(), pages.cend(), [&text](const QString &page) {
                // The word boundary keeps column 1 from being found in the text of column 10 to
                // 13, which would hide a missing column.
                return page.contains(QRegularExpression(QRegularExpression::escape(text) + QStringLiteral("\\b")));
            });
        };
        QVERIFY2(shows(caption), qPrintable(caption + QLatin1Char('\n') + pages.join(QLatin1Char('\f'))));
        QVERIFY2(shows(last), qPrintable(last + QLatin1Char('\n') + pages.join(QLatin1Char('\f'))));
    }
    // Each page of a split list begins with the first column, and numbers
    // itself among all of them.
    for (int page = 0; page < across; ++page) {
        QVERIFY2(pages.at(page).contains(QStringLiteral("последна0")), qPrintable(pages.at(page)));
        QVERIFY(pages.at(page).contains(QStringLiteral("стр. %1 от %2").arg(page + 1).arg(across)));
    }

    // The size of the print, read off the paper: the height of a word of the
    // list against that of the page footer, which is always 9 points.
    for (int page = 1; page <= across; ++page) {
        const QString boxes = run(QStringLiteral("pdftotext"),
            { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-") });
        const QRegularExpression word(
            QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]+)</word>"));
        // Zero means the word was not found on this page; the check after the loop then fails
        // instead of dividing by zero.
        double listHeight = 0;
        double footerHeight = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
            if (m.captured(3).startsWith(QStringLiteral("последна")))
                listHeight = height;
            else if (m.captured(3) == QStringLiteral("15.03.2026"))
                footerHeight = height;
        }
        QVERIFY(listHeight > 0 && footerHeight > 0);
        // Word boxes grow in proportion to the font size, so the ratio of the heights times the
        // footer's 9 points gives the size of the list. A list word 0.855 times as high as the
        // footer date means about 7.7 points.
        const double printed = 9.0 * listHeight / footerHeight;
        // The small allowances here and below absorb rounding in the box coordinates.
        QVERIFY2(printed >= GridPrinter::minimumPointSize - 0.05, qPrintable(QString::number(printed)));
        QVERIFY2(qAbs(printed - pointSize) < 0.1, qPrintable(QString::number(printed)));
    }
}

void TestGridPrinter::previewLinesArePrinted()
{
    const std::unique_ptr<GridView> view = registerView(6);
    // The note column is hidden in the sample and so has no column of its own on paper; as preview
    // column its text is printed beneath the row.
    view->setPreviewColumn(QStringLiteral("note"));
    GridPrintOptions options;
    options.title = QStringLiteral("Фактури");
    options.margins = { 12.7, 18, 12.7, 12.7 };
    const QString pdf = m_folder.filePath(QStringLiteral("preview.pdf"));
    QCOMPARE(print(*view, options, pdf), 1);

    const QString text = pageOf(pdf, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The note of order 1004 on its own line right under that order's line.
    const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*1004\\s.*")));
    QVERIFY(at >= 0);
    // pdftotext may put an empty line between the two, so one is allowed. value() returns an empty
    // string past the end of the list, so a missing line fails the check without an index error.
    QVERIFY(lines.value(at + 1).trimmed() == QStringLiteral("Анулирана на 14.03.2026")
        || (lines.value(at + 1).trimmed().isEmpty()
            && lines.value(at + 2).trimmed() == QStringLiteral("Анулирана на 14.03.2026")));
    QCOMPARE(text.count(QStringLiteral("Анулирана на")), 2); // orders 1000 and 1004
}

void TestGridPrinter::pageText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");

    // Page 3 of 12 must put 3 in the first placeholder and 12 in the second; the rows below cover
    // other wording, a missing blank and a pattern without placeholders.
    QTest::newRow("register") << "стр. [Page #] от [Total Pages]" << 3 << 12 << "стр. 3 от 12";
    QTest::newRow("accounts, Latin ot") << "стр. [Page #] ot [Total Pages]" << 1 << 1 << "стр. 1 ot 1";
    QTest::newRow("invoices, no blank") << "Стр.[Page #] от [Total Pages]" << 2 << 5 << "Стр.2 от 5";
    QTest::newRow("no placeholders") << "Фактури" << 1 << 2 << "Фактури";
}

void TestGridPrinter::pageText()
{
    QFETCH(QString, pattern);
    QFETCH(int, page);
    QFETCH(int, total);
    QFETCH(QString, expected);
    // Called without a view or a printer, as the result depends only on the three arguments.
    QCOMPARE(GridPrinter::pageText(pattern, page, total), expected);
}

// The preview goes through Prompt; the program's prompt shows Qt's preview
// dialog with every page of the list on A4.
void TestGridPrinter::previewShowsEveryPage()
{
    const std::unique_ptr<GridView> view = registerView(60);
    MessageBoxPrompt dialogs;
    Prompt::setInstance(&dialogs);
    // Declared after the prompt, so it runs before the prompt is destroyed and Prompt is not left
    // with a pointer to a dead object. It also runs when a QCOMPARE returns early.
    const auto uninstall = qScopeGuard([] { Prompt::setInstance(nullptr); });
    int pages = -1;
    QString title;
    // preview() blocks while the modal dialog is open, so the check is queued beforehand and runs
    // inside the dialog's own event loop. If no preview dialog is active, pages stays at -1 and
    // the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>()) {
            // Makes the widget paint the list now, so that pageCount() counts finished pages.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        // Despite its name, title receives the name of the paper size.
        title = dialog->printer()->pageLayout().pageSize().name();
        // Closes the dialog, which lets the blocked preview() call return.
        dialog->reject();
    });
    GridPrinter(*view, GridPrintOptions()).preview();
    QCOMPARE(pages, 2);
    QCOMPARE(title, QStringLiteral("A4"));
}

void TestGridPrinter::printDialog_data()
{
    QTest::addColumn<QString>("choice"); // empty: the dialog was closed
    QTest::addColumn<bool>("printed");

    QTest::newRow("accepted") << QStringLiteral("OK") << true;
    QTest::newRow("cancelled") << QString() << false;
}

// The print dialog goes through Prompt like every other dialog: a cancelled one
// prints nothing, an accepted one prints on the printer as it was set up.
void TestGridPrinter::printDialog()
{
    QFETCH(QString, choice);
    QFETCH(bool, printed);

    const std::unique_ptr<GridView> view = registerView(5);
    // Each outcome has its own file name, so the PDF of the accepted row cannot make the cancelled
    // row look printed.
    const QString pdf = m_folder.filePath(QStringLiteral("dialog-%1.pdf").arg(printed));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ScriptedPrompt prompt;
    // The answer is set before the call, because printWithDialog() asks for it while it runs.
    prompt.choose(choice);

    QCOMPARE(GridPrinter(*view, GridPrintOptions()).printWithDialog(printer), printed);
    QCOMPARE(prompt.calls().size(), 1);
    QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::PrintDialog);
    // A cancelled dialog must leave no file behind, not even an empty one.
    QCOMPARE(QFile::exists(pdf), printed);
    if (printed)
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
}

void TestGridPrinter::previewGoesThroughPrompt()
{
    const std::unique_ptr<GridView> view = registerView(5);
    ScriptedPrompt prompt;
    // The scripted prompt stands in for the dialog, so no window has to be closed here; only the
    // request itself is checked, once and of the preview kind.
    GridPrinter(*view, GridPrintOptions()).preview();
    QCOMPARE(prompt.calls().size(), 1);
    QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::PrintPreview);
}

// Creates the QApplication that GridView and the dialogs need and runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestGridPrinter)
#include "test_grid_printer.moc"
