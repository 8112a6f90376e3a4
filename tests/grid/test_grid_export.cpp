/*
 * Drives GridExport::toExcel on grid views filled with sample rows and checks the dialogs it
 * raises and the .xlsx it writes. An export test first scripts the answer to the save dialog, then
 * exports; the tests of sheet content then run a Python script on the file and walk the JSON it
 * prints. Expected values are partly literals and partly read from the view's own model, so the
 * sheet is held to what the grid holds after sorting, moving and hiding. The export tests share
 * one temporary folder and stay apart by using different file names. The conversion of filter
 * strings is tested separately, on strings alone.
 */
#include "GridSample.h"

#include "common/Format.h"
#include "grid/GridExport.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "support/ScriptedPrompt.h"
#include "widgets/fmMess.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Lists exported to .xlsx and read back with openpyxl, an independent reader.
class TestGridExport : public QObject {
    Q_OBJECT

private slots:
    void exportsTheListAsShown();
    void groupsAndPreviewLine();
    void everyRowOfALongList();
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills a table,
    // and the test then runs once for each of its rows. Renaming one means renaming the other.
    void nothingWrittenWhen_data();
    void nothingWrittenWhen();
    void unwritableFileIsReported();
    void suffixIsAddedWhenMissing();
    void qtFilter_data();
    void qtFilter();

private:
    // Lives as long as the test object, so files of earlier tests are still there when later ones
    // run. A new test needs a file name of its own; serv_orders.xlsx in particular must stay
    // unused, because nothingWrittenWhen checks that it is absent.
    QTemporaryDir m_folder;
};

namespace {

// The sheet as openpyxl sees it: per cell its Python type, value, number format
// and boldness.
const char *const Reader = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
rows = []
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date)):
            v = v.strftime('%Y-%m-%d')
        cells.append({'t': type(v if not isinstance(c.value, datetime.datetime) else c.value).__name__,
                      'v': v, 'f': c.number_format, 'b': bool(c.font.b)})
    rows.append(cells)
widths = {k: v.width for k, v in sheet.column_dimensions.items()}
print(json.dumps({'sheet': sheet.title, 'rows': rows, 'widths': widths}, ensure_ascii=False))
)";

// Runs Reader on the file and parses its output. Failure gives an empty object, which callers have
// to test for or catch through a row count; Python's own error text goes to the test log.
QJsonObject readBack(const QString &path)
{
    QProcess python;
    // The system interpreter, where python3-openpyxl is installed; another python3
    // may come first in PATH.
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(Reader), path });
    // waitForFinished also returns false when the interpreter could not be started or is still
    // running after 60 seconds.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Row 0 is the first row of the sheet, title band included. A row past the end gives an empty
// array, not a crash, because QJsonArray::at returns an undefined value there.
QJsonArray rowOf(const QJsonObject &sheet, int row)
{
    return sheet.value(QStringLiteral("rows")).toArray().at(row).toArray();
}

// Flattens values to text so that a whole row compares with one list: the number 30.5 becomes
// "30.5" and an empty cell an empty string. The cell type is lost here, so tests that care about
// it read "t" themselves.
QStringList texts(const QJsonArray &cells)
{
    QStringList list;
    for (const QJsonValue &cell : cells)
        list.append(cell.toObject().value(QStringLiteral("v")).toVariant().toString());
    return list;
}

// The columns go in first: the key is named by one of them, and the cells of GridSample::rows
// follow their order.
std::unique_ptr<GridView> registerView(int rows)
{
    auto view = std::make_unique<GridView>();
    view->setColumns(GridSample::columns());
    view->setKeyColumn(QStringLiteral("idPor"));
    view->setRows(GridSample::rows(rows));
    view->fitColumns();
    return view;
}

// Title, folder and proposed name are the same for the tests; a test that needs something else
// changes its copy, as groupsAndPreviewLine does with the title.
GridExportOptions optionsIn(const QString &folder)
{
    GridExportOptions options;
    options.folder = folder + QLatin1Char('/');
    options.proposedName = QStringLiteral("serv_orders");
    options.title = { QStringLiteral("Сервиз Пловдив - Приети сервизни поръчки за периода 01.03.2026-15.03.2026") };
    return options;
}

} // namespace

void TestGridExport::exportsTheListAsShown()
{
    const std::unique_ptr<GridView> view = registerView(25);
    QHeaderView *header = view->horizontalHeader();
    // moveSection takes visual positions, hence the visualIndex lookup. Only the display order
    // changes: GridSample::Amount remains the column number for the model, while in the sheet the
    // amount is expected at cell 0 and the order number at cell 1.
    header->moveSection(header->visualIndex(GridSample::Amount), 0);
    view->setColumnShown(QStringLiteral("payed"), false);
    view->gridModel()->sortBy({ { GridSample::Amount, Qt::DescendingOrder } });

    ScriptedPrompt prompt;
    const QString path = m_folder.filePath(QStringLiteral("shown.xlsx"));
    prompt.choose(path);
    const GridExportOptions options = optionsIn(m_folder.path());
    QVERIFY(GridExport::toExcel(*view, options));

    QCOMPARE(prompt.calls().size(), 1);
    const ScriptedPrompt::Call dialog = prompt.last();
    QCOMPARE(dialog.kind, ScriptedPrompt::Kind::SaveFile);
    QCOMPARE(dialog.caption, QStringLiteral("Експорт в Excel"));
    // The proposal is the folder and the name joined, still without a suffix.
    QCOMPARE(dialog.text, m_folder.path() + QStringLiteral("/serv_orders"));
    QCOMPARE(dialog.filter, QStringLiteral("Microsoft Excel worksheet (*.xlsx)"));
    // Names and phones: the owner's alone, and the notice names the file.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    // The mask leaves out Qt's separate "User" bits, which describe the current user and would
    // otherwise make the comparison fail beside the owner's bits.
    QCOMPARE(QFileInfo(path).permissions() & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(GridExport::writtenNotice().isVisible());
    QCOMPARE(GridExport::writtenNotice().text(), QStringLiteral("Списъкът е записан във файла ") + path);

    const QJsonObject sheet = readBack(path);
    // Stops the test when the file could not be read, so that the checks below don't fail for a
    // misleading reason.
    QVERIFY(!sheet.isEmpty());
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 1 + 1 + 25 + 1); // title, captions, rows, totals

    const QJsonObject title = rowOf(sheet, 0).at(0).toObject();
    QCOMPARE(title.value(QStringLiteral("v")).toString(), options.title.first());
    QVERIFY(title.value(QStringLiteral("b")).toBool());

    // The shown columns in the order shown, bold.
    QCOMPARE(texts(rowOf(sheet, 1)), (QStringList { "Сума", "Поръчка", "Статус", "Имена на клиент", "Приемане" }));
    QVERIFY(rowOf(sheet, 1).at(0).toObject().value(QStringLiteral("b")).toBool());

    // The rows in the order shown, each value with its type.
    const GridModel *model = view->gridModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Two rows, title and captions, precede the data: model row 0 is sheet row 2, and model
        // row 24 is sheet row 26.
        const QJsonArray cells = rowOf(sheet, row + 2);
        const QJsonObject amount = cells.at(0).toObject();
        const QVariant raw = model->rawValue(row, GridSample::Amount);
        if (raw.isValid()) {
            // openpyxl returns whole numbers as int, so both types are right: order 1024 has 9 + 4
            // * 45.75 + 24 = 216, order 1001 has 55.75.
            QVERIFY(QStringList({ "int", "float" }).contains(amount.value(QStringLiteral("t")).toString()));
            QCOMPARE(amount.value(QStringLiteral("v")).toDouble(), raw.toDouble());
            QCOMPARE(amount.value(QStringLiteral("f")).toString(), QStringLiteral("#,##0.00"));
        } else {
            // An empty amount has to stay an empty cell, not turn into 0 or an empty text. In 25
            // rows this concerns i = 6, 13 and 20.
            QCOMPARE(amount.value(QStringLiteral("t")).toString(), QStringLiteral("NoneType"));
        }
        const QJsonObject id = cells.at(1).toObject();
        QCOMPARE(id.value(QStringLiteral("t")).toString(), QStringLiteral("int"));
        QCOMPARE(id.value(QStringLiteral("v")).toInt(), model->rawValue(row, GridSample::Id).toInt());
        const QJsonObject status = cells.at(2).toObject();
        QCOMPARE(status.value(QStringLiteral("t")).toString(), QStringLiteral("str"));
        // The raw status is a number from 0 to 2, but the sheet carries its caption, so the
        // comparison is with the display text: 1 is expected as "Поправена".
        QCOMPARE(status.value(QStringLiteral("v")).toString(), model->displayText(row, GridSample::Status));
        QCOMPARE(cells.at(3).toObject().value(QStringLiteral("v")).toString(),
            model->rawValue(row, GridSample::Client).toString());
        const QJsonObject day = cells.at(4).toObject();
        // The sample holds ISO text on odd rows and QDate on even ones; both must arrive as real
        // dates. Reader takes the type name from the original value and only then gives the day as
        // text.
        QCOMPARE(day.value(QStringLiteral("t")).toString(), QStringLiteral("datetime"));
        QCOMPARE(day.value(QStringLiteral("f")).toString(), QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(day.value(QStringLiteral("v")).toString(),
            GridValue::toDate(model->rawValue(row, GridSample::Received)).toString(Qt::ISODate));
    }
    // Descending, the empty amounts last.
    QVERIFY(rowOf(sheet, 2).at(0).toObject().value(QStringLiteral("v")).toDouble()
        > rowOf(sheet, 3).at(0).toObject().value(QStringLiteral("v")).toDouble());
    // Sheet row 26 is the last of the 25 data rows, just above the totals in row 27.
    QVERIFY(rowOf(sheet, 26).at(0).toObject().value(QStringLiteral("v")).isNull());

    // The totals under their column, as a number.
    const QJsonObject total = rowOf(sheet, 27).at(0).toObject();
    QCOMPARE(total.value(QStringLiteral("v")).toDouble(), model->total(GridSample::Amount).toDouble());
    QCOMPARE(total.value(QStringLiteral("f")).toString(), QStringLiteral("#,##0.00"));
    QVERIFY(total.value(QStringLiteral("b")).toBool());

    // Widths follow the content: the names are wider than the order numbers.
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    // The letters follow the order shown: with the amount moved to A, the order number is in B and
    // the client in D.
    QVERIFY(widths.value(QStringLiteral("D")).toDouble() > widths.value(QStringLiteral("B")).toDouble());
    // Column widths count characters, and this is the longest sample name, with 16 of them.
    QVERIFY(widths.value(QStringLiteral("D")).toDouble() >= QStringLiteral("Цветелина Бонева").size());
}

void TestGridExport::groupsAndPreviewLine()
{
    GridView view;
    view.setColumns({
        GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")).hidden(),
        GridColumn::date(QStringLiteral("data"), QStringLiteral("Дата")),
        GridColumn::money(QStringLiteral("charge"), QStringLiteral("Задължение")),
        GridColumn::yesNo(QStringLiteral("closed"), QStringLiteral("Приключено")),
        GridColumn::check(QStringLiteral("annulled"), QStringLiteral("Анул.")),
        GridColumn::text(QStringLiteral("note"), QStringLiteral("Забележка")),
    });
    GridRows rows(6);
    // The groups are entered in reverse order, Б before А, so the sheet shows whether they come
    // out sorted. The two rows also mix a QDate with ISO text, as the date column allows both.
    rows.append({ QStringLiteral("Б сервиз"), QDate(2026, 3, 2), 120.0, 1, false, QString() });
    rows.append({ QStringLiteral("А сервиз"), QStringLiteral("2026-03-04"), 30.5, 0, true,
        QStringLiteral("Анулирана на 05.03.2026") });
    view.setRows(std::move(rows));
    view.setPreviewColumn(QStringLiteral("note"));
    // The returned text becomes the group's line. The sum is formatted there, so 30.5 reads
    // "30,50" in the line while the cell below it keeps the plain number.
    view.setGrouping(QStringLiteral("service"), [](const GridGroup &group) {
        return group.valueText + QStringLiteral("      задължение: ")
            + Format::formatMoney(group.sum(QStringLiteral("charge")));
    });

    ScriptedPrompt prompt;
    const QString path = m_folder.filePath(QStringLiteral("grouped.xlsx"));
    prompt.choose(path);
    GridExportOptions options = optionsIn(m_folder.path());
    options.title.clear();
    QVERIFY(GridExport::toExcel(view, options));

    const QJsonObject sheet = readBack(path);
    QVERIFY(!sheet.isEmpty());
    // No title band: the captions come first, the preview line's column last.
    QCOMPARE(texts(rowOf(sheet, 0)), (QStringList { "Дата", "Задължение", "Приключено", "Анул.", "Забележка" }));
    // A group line takes one sheet row, with its text in the first cell, and stands above the rows
    // of its group.
    QCOMPARE(rowOf(sheet, 1).at(0).toObject().value(QStringLiteral("v")).toString(),
        QStringLiteral("А сервиз      задължение: 30,50"));
    QVERIFY(rowOf(sheet, 1).at(0).toObject().value(QStringLiteral("b")).toBool());
    QCOMPARE(texts(rowOf(sheet, 2)), (QStringList { "2026-03-04", "30.5", "Не", "Да", "Анулирана на 05.03.2026" }));
    QCOMPARE(rowOf(sheet, 3).at(0).toObject().value(QStringLiteral("v")).toString(),
        QStringLiteral("Б сервиз      задължение: 120,00"));
    // Only the first four cells are compared; the fifth is the note, which this row leaves empty.
    QCOMPARE(texts(rowOf(sheet, 4)).mid(0, 4), (QStringList { "2026-03-02", "120", "Да", "Не" }));
    QCOMPARE(sheet.value(QStringLiteral("rows")).toArray().size(), 5); // no totals asked for
}

void TestGridExport::everyRowOfALongList()
{
    const int count = 3000;
    const std::unique_ptr<GridView> view = registerView(count);
    // Ten names over 3000 rows give 300 equal keys each, so the order within a name is taken from
    // the model and not assumed.
    view->gridModel()->sortBy({ { GridSample::Client, Qt::AscendingOrder } });
    ScriptedPrompt prompt;
    const QString path = m_folder.filePath(QStringLiteral("long.xlsx"));
    prompt.choose(path);
    QVERIFY(GridExport::toExcel(*view, optionsIn(m_folder.path())));

    const QJsonObject sheet = readBack(path);
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    // The three extra rows are the title, the captions and the totals.
    QCOMPARE(rows.size(), count + 3);
    QSet<int> ids;
    for (int row = 2; row < count + 2; ++row) {
        // No column has been moved in this view, so GridSample::Id is also the cell's position in
        // the sheet.
        const int id = rows.at(row).toArray().at(GridSample::Id).toObject().value(QStringLiteral("v")).toInt();
        QCOMPARE(id, view->gridModel()->rawValue(row - 2, GridSample::Id).toInt());
        ids.insert(id);
    }
    // Order numbers are unique in the sample. A row written twice in place of another would leave
    // fewer than 3000 in the set.
    QCOMPARE(ids.size(), count);
}

void TestGridExport::nothingWrittenWhen_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("dialogs");

    // With no rows the export has to give up before asking for a file, hence zero dialogs; a
    // cancelled export has asked once.
    QTest::newRow("the list is empty") << 0 << QString() << 0;
    QTest::newRow("the dialog is cancelled") << 5 << QString() << 1;
}

void TestGridExport::nothingWrittenWhen()
{
    QFETCH(int, rows);
    QFETCH(QString, chosen);
    QFETCH(int, dialogs);

    const std::unique_ptr<GridView> view = registerView(rows);
    ScriptedPrompt prompt;
    prompt.choose(chosen);
    QVERIFY(!GridExport::toExcel(*view, optionsIn(m_folder.path())));
    QCOMPARE(prompt.calls().size(), dialogs);
    // The proposed name with the suffix added is where a file would land if the export ignored the
    // cancellation.
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("serv_orders.xlsx"))));
}

void TestGridExport::unwritableFileIsReported()
{
    const std::unique_ptr<GridView> view = registerView(5);
    ScriptedPrompt prompt;
    // The parent folder does not exist, so the file cannot be created there.
    const QString path = m_folder.filePath(QStringLiteral("no such folder/list.xlsx"));
    prompt.choose(path);
    QVERIFY(!GridExport::toExcel(*view, optionsIn(m_folder.path())));

    // The save dialog comes first and the error message second, so last() is the error.
    QCOMPARE(prompt.calls().size(), 2);
    QCOMPARE(prompt.last().kind, ScriptedPrompt::Kind::Error);
    QCOMPARE(prompt.last().caption, QStringLiteral("Грешка"));
    QVERIFY(prompt.last().text.contains(path));
}

void TestGridExport::suffixIsAddedWhenMissing()
{
    const std::unique_ptr<GridView> view = registerView(5);
    ScriptedPrompt prompt;
    prompt.choose(m_folder.filePath(QStringLiteral("second_hand")));
    QVERIFY(GridExport::toExcel(*view, optionsIn(m_folder.path())));
    QVERIFY(QFileInfo::exists(m_folder.filePath(QStringLiteral("second_hand.xlsx"))));
}

// Rows go from "description|patterns" pairs to Qt's form: semicolons between patterns become
// spaces, types are joined with ";;", and a string without a pipe comes back unchanged.
void TestGridExport::qtFilter_data()
{
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one type") << "Microsoft Excel worksheet|*.xlsx"
                              << "Microsoft Excel worksheet (*.xlsx)";
    QTest::newRow("Bulgarian description") << "Microsoft Excel таблица|*.xlsx"
                                           << "Microsoft Excel таблица (*.xlsx)";
    QTest::newRow("several patterns") << "Excel|*.xlsx;*.xls"
                                      << "Excel (*.xlsx *.xls)";
    QTest::newRow("several types") << "Excel|*.xlsx|Всички файлове|*.*"
                                   << "Excel (*.xlsx);;Всички файлове (*.*)";
    QTest::newRow("already a Qt filter") << "Excel (*.xlsx)"
                                         << "Excel (*.xlsx)";
}

void TestGridExport::qtFilter()
{
    QFETCH(QString, pipe);
    QFETCH(QString, expected);
    QCOMPARE(XlsxExport::qtFilter(pipe), expected);
}

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp, and it
// has to come after that class.
QTEST_MAIN(TestGridExport)
#include "test_grid_export.moc"
