// Measures the shared data grid on a register of 100 000 service orders:
//   - loading the rows and showing them with footer totals and fitted columns,
//   - re-sorting by a header click (money and text columns, both directions),
//   - exporting to .xlsx through the grid against a bare libxlsxwriter loop that
//     writes the same cells from ready-made values,
// and prints each figure, the export ratio and the peak memory. Runs offscreen.
//
//     grid_bench [rows]

#include "bench/DemoDevices.h"
#include "bench/DemoPeople.h"
#include "bench/DemoRandom.h"
#include "grid/GridColumn.h"
#include "grid/GridExport.h"
#include "grid/GridFooter.h"
#include "grid/GridHeader.h"
#include "grid/GridModel.h"
#include "grid/GridRows.h"
#include "grid/GridView.h"
#include "grid/XlsxExport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Generates one set of service orders, loads copies of it into an offscreen grid, and times
// loading, header clicks and export on that same view. The enumerators index the cells of a
// generated row, the grid's column list and the columns to click, so all three depend on this
// order. Stopwatch readings collect in Figure objects, which are reduced to a median for loading
// and sorting and to the best run for the export. Both export writers take their cells from the
// view's model, so they run after the clicks and write the rows in the order the last click left.
enum Column {
    IdPor,
    Status,
    Service,
    PorDate,
    ReadyDate,
    PayDate,
    Art,
    Serial,
    Suma,
    InnerValue,
    SumServ,
    ClientNames,
    ClientPhones,
    Payed,
    ColumnCount
};

// The list must follow the Column enum entry by entry, because makeRows() stores cells and the
// clicks pick columns by those numbers. An entry added in only one place shifts every column after
// it.
QList<GridColumn> columns()
{
    QHash<int, GridStatus> statuses;
    const QStringList texts
        = { QStringLiteral("В сервиза"), QStringLiteral("Поправена"), QStringLiteral("Отказан ремонт"),
              QStringLiteral("Непоправима"), QStringLiteral("Отказана гаранция"), QStringLiteral("Замяна с нов") };
    // The position in the list is the status code. makeRows() stores 0 for an order that is not
    // ready and draws from 1 to 5 for the others, so reordering the texts changes what the stored
    // codes mean.
    for (int i = 0; i < texts.size(); ++i)
        statuses.insert(i, GridStatus { texts.at(i), {} });
    return {
        GridColumn::integer(QStringLiteral("idPor"), QStringLiteral("Поръчка")),
        GridColumn::status(QStringLiteral("status"), QStringLiteral("Статус"), statuses),
        GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")),
        GridColumn::date(QStringLiteral("PorDate"), QStringLiteral("Приемане")),
        GridColumn::date(QStringLiteral("readyDate"), QStringLiteral("Готов")),
        GridColumn::date(QStringLiteral("payDate"), QStringLiteral("Към клиента")),
        GridColumn::text(QStringLiteral("Art"), QStringLiteral("Уред")),
        GridColumn::text(QStringLiteral("Serial"), QStringLiteral("Сериен номер")),
        GridColumn::money(QStringLiteral("suma"), QStringLiteral("Сума")).summed(),
        GridColumn::money(QStringLiteral("InnerValue"), QStringLiteral("Стойност")).summed(),
        GridColumn::money(QStringLiteral("sumServ"), QStringLiteral("Външен сервиз")).summed(),
        GridColumn::text(QStringLiteral("clientNames"), QStringLiteral("Имена на клиент")),
        GridColumn::text(QStringLiteral("ClientPhones"), QStringLiteral("Телефони")),
        GridColumn::yesNo(QStringLiteral("payed"), QStringLiteral("Платена")),
    };
}

// Rows as the store hands them over: numbers, ISO date texts, texts, 0/1 flags.
GridRows makeRows(int count)
{
    // All draws come from this one generator with a constant seed, so adding, dropping or moving a
    // draw below changes the data that follows it and makes new figures hard to compare with
    // earlier ones.
    DemoRandom random(20240611);
    const QList<DemoDevices::Model> &models = DemoDevices::models();
    const QStringList &brands = DemoDevices::brands();
    const QList<DemoDevices::ExternalService> &services = DemoDevices::externalServices();

    GridRows rows(ColumnCount);
    rows.reserve(count);
    QDate day(2021, 1, 4);
    for (int i = 0; i < count; ++i) {
        // At a chance of 0.02 the day moves on about once in 50 orders, so 100 000 rows spread
        // over roughly 2000 days. Since the day never goes back, the reception dates are generated
        // in ascending order.
        if (random.chance(0.02))
            day = day.addDays(1);
        const DemoDevices::Model &model = models.at(random.below(int(models.size())));
        const bool ready = random.chance(0.9);
        // An order can be paid only when it is ready, which makes about 0.9 * 0.85 = 76 % of the
        // rows paid. For an order that is not ready the second draw is not made at all.
        const bool paid = ready && random.chance(0.85);
        const bool external = random.chance(0.3);
        const double suma = random.between(10, 600) + random.between(0, 99) / 100.0;

        // The pointer is indexed with the Column values, and each of them below ColumnCount is
        // assigned in this pass. A null QVariant marks a cell without a value.
        QVariant *cells = rows.appendRow();
        cells[IdPor] = 100000 + i;
        cells[Status] = ready ? QVariant(random.between(1, 5)) : QVariant(0);
        cells[Service]
            = external ? services.at(random.below(int(services.size()))).name : QStringLiteral("Собствен сервиз");
        cells[PorDate] = day.toString(Qt::ISODate);
        const QDate readyOn = day.addDays(random.skewed(6, 60));
        cells[ReadyDate] = ready ? QVariant(readyOn.toString(Qt::ISODate)) : QVariant();
        cells[PayDate] = paid ? QVariant(readyOn.addDays(random.skewed(3, 40)).toString(Qt::ISODate)) : QVariant();
        cells[Art] = DemoDevices::categories().at(model.category).name + QLatin1Char(' ') + brands.at(model.brand)
            + QLatin1Char(' ') + model.name;
        cells[Serial] = DemoDevices::serial(random, model);
        cells[Suma] = ready ? QVariant(suma) : QVariant();
        // Zero and empty differ here. For a ready order of 200.00, the own workshop gives an inner
        // value of 120.00 and an empty external cost, while an external service gives an inner
        // value of 0.00 and an external cost of 140.00.
        cells[InnerValue] = ready ? QVariant(external ? 0.0 : suma * 0.6) : QVariant();
        cells[SumServ] = ready && external ? QVariant(suma * 0.7) : QVariant();
        cells[ClientNames] = DemoPeople::person(random).names;
        cells[ClientPhones] = DemoPeople::phones(random);
        cells[Payed] = paid ? 1 : 0;
    }
    return rows;
}

// Wall time, and the CPU time of this thread beside it: on a shared machine the
// wall time also holds the waits for a processor, the CPU time only the work.
class Stopwatch {
public:
    void start()
    {
        m_wall.start();
        m_cpu = cpuMs();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    // Reading does not stop the watch, so one start() can serve several readings. The clock
    // belongs to the calling thread, so start() and this call must run on the same one, and work
    // done on other threads shows only in wallMs().
    double threadCpuMs() const { return cpuMs() - m_cpu; }

private:
    static double cpuMs()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500 000 000 ns give
        // 2500.
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// The two vectors grow together, so the same index in both belongs to the same run.
struct Figure {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Stopwatch &watch)
    {
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.threadCpuMs());
    }
};

// Takes the upper of the two middle values when the count is even: 1, 3, 5, 9 give 5. The figures
// in this program hold 3 or 5 runs, so there the middle one is exact. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The fastest run is the one least disturbed by other load on the machine, which suits the
// comparison of two writers.
double best(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Paints what a changed list needs and waits for nothing else.
void showNow(GridView &view)
{
    // repaint() paints before it returns, where update() would only queue the painting, so the
    // cost falls inside the caller's timed span.
    view.viewport()->repaint();
    view.horizontalHeader()->viewport()->repaint();
    view.footer()->repaint();
    QCoreApplication::processEvents();
}

// Brings the column's header into sight; not part of a figure.
void revealColumn(GridView &view, int column)
{
    // setValue() keeps to the bar's range, so a column near the right end may not reach the left
    // edge. clickHeader() therefore asks for the section's position in the viewport again.
    view.horizontalScrollBar()->setValue(view.horizontalHeader()->sectionPosition(column));
    QCoreApplication::processEvents();
}

void clickHeader(GridView &view, int column)
{
    QHeaderView *header = view.horizontalHeader();
    // Aims at the middle of the section, away from the borders where a press would start resizing.
    // A section at 300 that is 120 wide is clicked at x = 360. The column has to be scrolled into
    // sight first, as the point is relative to the viewport.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The baseline: the cells of the export made in advance, written by a plain loop.
struct BareCells {
    std::vector<std::string> captions;
    std::vector<int> kinds; // 0 text, 1 number, 2 money, 3 date
    // This vector and the next two have one entry per cell, row after row. A cell that is present
    // uses either its text or its number, depending on the kind of its column.
    std::vector<std::string> texts;
    std::vector<double> numbers;
    std::vector<char> present;
    int columns = 0;
};

// The entries of shown are column numbers of the model, while the result is indexed by their
// position in that list. All reading and converting of values happens here, before the clock of
// the bare writer starts.
BareCells bareCells(const GridModel &model, const QList<int> &shown)
{
    BareCells bare;
    bare.columns = int(shown.size());
    for (const int c : shown) {
        const GridColumn &column = model.column(c);
        bare.captions.push_back(column.caption.toStdString());
        switch (column.kind) {
        case GridKind::Integer:
            bare.kinds.push_back(1);
            break;
        case GridKind::Money:
            bare.kinds.push_back(2);
            break;
        case GridKind::Date:
            bare.kinds.push_back(3);
            break;
        default:
            bare.kinds.push_back(0);
            break;
        }
    }
    // Both factors are widened before the multiplication, so a large row count cannot overflow
    // int.
    const size_t cells = size_t(model.rowCount()) * size_t(shown.size());
    bare.texts.resize(cells);
    bare.numbers.resize(cells);
    bare.present.resize(cells);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int i = 0; i < shown.size(); ++i) {
            // With 14 shown columns, position 3 in row 2 lands at 2 * 14 + 3 = 31. writeBare()
            // computes the same index, so the two must change together.
            const size_t at = size_t(row) * size_t(shown.size()) + size_t(i);
            const QVariant &raw = model.rawValue(row, shown.at(i));
            bare.present[at] = !GridValue::isEmpty(raw);
            if (!bare.present[at])
                continue;
            switch (bare.kinds[size_t(i)]) {
            case 1:
            case 2:
                bare.numbers[at] = raw.toDouble();
                break;
            case 3:
                bare.numbers[at] = XlsxExport::excelDate(raw.toDate());
                break;
            default:
                // The remaining kinds, such as status and yes/no, are taken as the text the model
                // displays and not as their stored codes.
                bare.texts[at] = model.displayText(row, shown.at(i)).toStdString();
                break;
            }
        }
    }
    return bare;
}

// The title goes to row 0 and the captions to row 1, so data row 0 of the cells lands on sheet row
// 2. Cells without a value are skipped and not written as blanks.
void writeBare(const QString &path, const BareCells &bare, const std::string &title, int rows)
{
    // Kept in a named variable because options.tmpdir only points into its bytes; a temporary
    // would be gone before the workbook is opened.
    const QByteArray temporary = QDir::tempPath().toLocal8Bit();
    lxw_workbook_options options {};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later row begins. Cells must therefore arrive row by row, which is why the columns form the
    // inner loop.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(temporary.constData());
    lxw_workbook *book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *integer = workbook_add_format(book);
    format_set_num_format(integer, "0");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    // Indexed by the kind from BareCells: 0 has no format, then integer, money and date. A new
    // kind needs an entry here at the same position.
    lxw_format *formats[] = { nullptr, integer, money, date };

    worksheet_write_string(sheet, 0, 0, title.c_str(), bold);
    for (int i = 0; i < bare.columns; ++i)
        worksheet_write_string(sheet, 1, lxw_col_t(i), bare.captions[size_t(i)].c_str(), bold);
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < bare.columns; ++i) {
            const size_t at = size_t(row) * size_t(bare.columns) + size_t(i);
            if (!bare.present[at])
                continue;
            const int kind = bare.kinds[size_t(i)];
            if (kind == 0)
                worksheet_write_string(sheet, lxw_row_t(row + 2), lxw_col_t(i), bare.texts[at].c_str(), nullptr);
            else
                worksheet_write_number(sheet, lxw_row_t(row + 2), lxw_col_t(i), bare.numbers[at], formats[kind]);
        }
    }
    // The .xlsx file is put together in this call, so it belongs inside the timed span. It also
    // frees the workbook with its sheet and formats, and none of those pointers may be used
    // afterwards.
    workbook_close(book);
}

long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this value in kilobytes, as the highest level the process has reached so far and
    // not the present one.
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, since the platform plugin is chosen
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi() gives 0 for text that is no number, and max() raises that to one row.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    constexpr int Runs = 5;

    std::printf("grid_bench: %d rows, %d columns; figures are wall time (thread CPU time)\n", count, int(ColumnCount));
    Stopwatch watch;
    watch.start();
    const GridRows rows = makeRows(count);
    std::printf("  making the rows (not part of any figure)  %8.1f ms\n", watch.wallMs());

    GridView view;
    view.setColumns(columns());
    view.setKeyColumn(QStringLiteral("idPor"));
    view.setFitPadding(10);
    view.resize(1400, 900);
    // Showing the window and handling its first events here keeps its creation out of the first
    // load figure.
    view.show();
    QCoreApplication::processEvents();

    // Load and show: rows in, totals, fitted columns, painted.
    Figure load, loadRows, loadFit, loadPaint;
    for (int run = 0; run < Runs; ++run) {
        GridRows copy = rows; // the copy is the data source's cost, not the grid's
        QCoreApplication::processEvents();
        Stopwatch part;
        watch.start();
        // Two watches run side by side: this one restarts for each step, while the other goes on
        // from the first step to the last and gives the total.
        part.start();
        view.setRows(std::move(copy));
        loadRows.add(part);
        part.start();
        view.fitColumns();
        loadFit.add(part);
        part.start();
        showNow(view);
        loadPaint.add(part);
        load.add(watch);
    }
    std::printf("  load + show with totals and fitted columns, median of %d: %7.1f ms (%.1f)\n", Runs,
        median(load.wall), median(load.cpu));
    std::printf("    of which rows in %.1f (%.1f), fitting %.1f (%.1f), painting %.1f (%.1f) ms\n",
        median(loadRows.wall), median(loadRows.cpu), median(loadFit.wall), median(loadFit.cpu), median(loadPaint.wall),
        median(loadPaint.cpu));

    // Header clicks. The first click on a column after a load also takes out the
    // column's sort keys (for text: ranks them in alphabetical order); the next
    // clicks reuse them.
    struct Click {
        const char *what;
        int column;
    };
    const Click clicks[] = { { "money \"Сума\"", Suma }, { "text \"Имена на клиент\"", ClientNames },
        { "text \"Уред\"", Art }, { "text \"Сериен номер\"", Serial }, { "date \"Приемане\"", PorDate } };
    std::printf("  header click and repaint, median of 3 loads:\n");
    for (const Click &click : clicks) {
        Figure first, second, third;
        for (int run = 0; run < 3; ++run) {
            // Unsorted before the load, so the first click finds the column unranked.
            view.gridModel()->sortBy({});
            view.setRows(GridRows(rows));
            revealColumn(view, click.column);
            // Scrolling to the column and painting the fresh rows are done before the clock
            // starts, so the first click is charged only with its own sort and repaint.
            showNow(view);
            Qt::SortOrder expected = Qt::AscendingOrder;
            // The three targets stand for three clicks in a row on the same column: ascending,
            // descending and ascending again.
            for (Figure *into : { &first, &second, &third }) {
                watch.start();
                clickHeader(view, click.column);
                showNow(view);
                into->add(watch);
                const QList<GridSortKey> keys = view.gridModel()->sortKeys();
                // A click that missed the header or sorted otherwise is reported, but its time
                // stays in the figure. A printed note therefore means the line for this column is
                // not usable.
                if (keys.size() != 1 || keys.first().column != click.column || keys.first().order != expected)
                    std::printf("    (the click on %s did not sort as expected)\n", click.what);
                expected = expected == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            }
        }
        // Padded by characters, not bytes: the captions are Cyrillic.
        const QString what = QString::fromUtf8(click.what).leftJustified(24);
        std::printf("    %s asc %6.1f (%5.1f)  desc %6.1f (%5.1f)  asc again %6.1f (%5.1f) ms\n",
            what.toUtf8().constData(), median(first.wall), median(first.cpu), median(second.wall), median(second.cpu),
            median(third.wall), median(third.cpu));
    }

    // Export: through the grid, and the bare loop over the same cells.
    QTemporaryDir folder;
    const QString gridFile = folder.filePath(QStringLiteral("grid.xlsx"));
    const QString bareFile = folder.filePath(QStringLiteral("bare.xlsx"));
    const QStringList title = { QStringLiteral("Сервиз - Приети сервизни поръчки за периода") };
    const XlsxSheet sheet = GridExport::sheetOf(view, title);
    // Uses the column list of the sheet the grid exports, so both writers put out the same columns
    // in the same order.
    const BareCells bare = bareCells(*view.gridModel(), sheet.columns);
    Figure viaGrid, viaBare;
    for (int run = 0; run < 3; ++run) {
        // The two writers take turns within each run, so a slow spell of the machine is likely to
        // touch both and not just one.
        watch.start();
        // The same temporary folder as the bare writer's, so only the writing differs.
        XlsxExport::write(gridFile, *view.gridModel(), sheet, QDir::tempPath());
        viaGrid.add(watch);
        watch.start();
        writeBare(bareFile, bare, title.first().toStdString(), view.gridModel()->rowCount());
        viaBare.add(watch);
    }
    std::printf("  export through the grid, best of 3        %8.1f ms (%.1f), %lld KB\n", best(viaGrid.wall),
        best(viaGrid.cpu), QFileInfo(gridFile).size() / 1024);
    std::printf("  bare libxlsxwriter loop, same cells       %8.1f ms (%.1f), %lld KB\n", best(viaBare.wall),
        best(viaBare.cpu), QFileInfo(bareFile).size() / 1024);
    // Above 1 the grid is slower than the bare loop: 900 ms against 600 ms prints 1.50. The figure
    // in brackets is the same ratio for CPU time.
    std::printf("  export ratio grid / bare                  %8.2f (%.2f)\n", best(viaGrid.wall) / best(viaBare.wall),
        best(viaGrid.cpu) / best(viaBare.cpu));
    std::printf("  peak resident memory                      %8.1f MB\n", peakRssKb() / 1024.0);
    return 0;
}
