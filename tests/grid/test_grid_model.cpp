/*
 * Exercises a grid model with Qt Test, from cell formatting, sorting and totals to filters,
 * grouping and key lookup, with no view attached. The usual path sets the columns, loads a table
 * of rows, changes the order, filter or grouping, and then compares what the model reports. Sort
 * results are checked through load positions: a spare column holds the index at which a row was
 * loaded, so after a sort that column reads as a permutation. View rows and load rows are separate
 * numberings, and group headers take view rows of their own. The models are local to their test,
 * so no state passes from one test to the next.
 */
#include "GridSample.h"

#include "common/Format.h"
#include "grid/GridModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QTest>

#include <algorithm>
#include <memory>

// QTest keeps test data by meta type, so GridKind has to be known to that system before addColumn
// and QFETCH can carry it.
Q_DECLARE_METATYPE(GridKind)

class TestGridModel : public QObject {
    Q_OBJECT

private slots:
    // QTest runs private slots in the order they are declared. A slot ending in _data is not a
    // test itself: it fills the table for the slot of the same name, which then runs once per
    // table row.
    void passesTheModelTester();
    void formatsCells_data();
    void formatsCells();
    void sortsByRawValues_data();
    void sortsByRawValues();
    void equalValuesKeepTheLoadOrder();
    void repeatedTextsRankEquallyWhereverTheyRepeat();
    void sortsByMultipleColumns();
    void totals_data();
    void totals();
    void totalsCoverEveryRowWhateverTheOrder();
    void totalsSplitByAColumn();
    void columnFilters();
    void groupsRowsWithTheirTotals();
    void groupOrderFollowsASortOnTheGroupColumn();
    void persistentIndexesFollowTheirRows();
    void findsRowsByKey();
    void previewLine();
    void sampleAndWidestRowForFitting();
    void rowsOfAnotherWidthArePaddedOrCut();
};

namespace {

// Builds the column through the factory of its kind, with the same short string as field name and
// title. The Status mapping covers codes 0 to 2 only, which lets a code such as 7 exercise the
// path for unmapped values.
GridColumn columnOf(GridKind kind)
{
    const QString key = QStringLiteral("v");
    switch (kind) {
    case GridKind::Text:
        return GridColumn::text(key, key);
    case GridKind::Integer:
        return GridColumn::integer(key, key);
    case GridKind::Money:
        return GridColumn::money(key, key);
    case GridKind::Date:
        return GridColumn::date(key, key);
    case GridKind::YesNo:
        return GridColumn::yesNo(key, key);
    case GridKind::Check:
        return GridColumn::check(key, key);
    case GridKind::Status:
        return GridColumn::status(key, key,
            { { 0, { QStringLiteral("В сервиза"), {} } }, { 1, { QStringLiteral("Поправена"), {} } },
                { 2, { QStringLiteral("Отказан ремонт"), {} } } });
    }
    // Reached only by a value outside the listed enumerators. With no default label in the switch,
    // a compiler can still warn when a new kind is added and not handled here.
    return GridColumn::text(key, key);
}

// One column of the kind under test and the load position of each row beside it.
void loadValues(GridModel &model, GridKind kind, const QVariantList &values)
{
    // The second column holds the load index, so loadPositions(model, 1) tells where each row came
    // from after any sort. Values { 5, 3 } sorted ascending read back as { 1, 0 }.
    model.setColumns({ columnOf(kind), GridColumn::integer(QStringLiteral("at"), QStringLiteral("at")) });
    GridRows rows(2);
    for (int i = 0; i < values.size(); ++i)
        rows.append({ values.at(i), i });
    model.setRows(std::move(rows));
}

// Reads the column from top to bottom in view order. Group headers are skipped because their raw
// value is an invalid QVariant, which toInt() would turn into 0 and so pass off as the first
// loaded row.
QList<int> loadPositions(const GridModel &model, int column)
{
    QList<int> positions;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.isGroupRow(row))
            positions.append(model.rawValue(row, column).toInt());
    }
    return positions;
}

// Accounts with services: a charge or a payment per row, grouped by service.
enum Account { Service, Day, Charge, Payment, Notes };

// With a null parent the caller owns the model, which is why the tests wrap it in a unique_ptr.
// The columns must stay in the order of the Account enumerators, since tests use those as column
// indexes.
GridModel *accounts(QObject *parent)
{
    auto *model = new GridModel(parent);
    model->setColumns({
        GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")).hidden(),
        GridColumn::date(QStringLiteral("data"), QStringLiteral("Дата")),
        GridColumn::money(QStringLiteral("charge"), QStringLiteral("Задължение")).summed(),
        GridColumn::money(QStringLiteral("paid"), QStringLiteral("Изплатени")).summed(),
        GridColumn::text(QStringLiteral("notes"), QStringLiteral("Основание")),
    });
    // The two services alternate in load order, so grouping has to gather rows that do not stand
    // together: load rows 1, 3 and 4 belong to one group, 0 and 2 to the other. A row has either a
    // charge or a payment, and the other cell is null.
    GridRows rows(5);
    rows.append(
        { QStringLiteral("ТехноСервиз"), QDate(2026, 3, 2), 120.0, QVariant(), QStringLiteral("поръчка 1001") });
    rows.append({ QStringLiteral("Ел Сервиз"), QDate(2026, 3, 3), 30.0, QVariant(), QStringLiteral("поръчка 1002") });
    rows.append({ QStringLiteral("ТехноСервиз"), QDate(2026, 3, 5), QVariant(), 50.0, QStringLiteral("в брой") });
    rows.append({ QStringLiteral("Ел Сервиз"), QDate(2026, 3, 1), 20.0, QVariant(), QStringLiteral("поръчка 1000") });
    rows.append({ QStringLiteral("Ел Сервиз"), QDate(2026, 3, 9), QVariant(), 50.0, QStringLiteral("по сметка") });
    model->setRows(std::move(rows));
    // The header text is built from the group's own sums, looked up by field name. For load rows
    // 1, 3 and 4 the charges are 30 + 20 = 50 and the payment is 50.
    model->setGrouping(QStringLiteral("service"), [](const GridGroup &group) {
        return group.valueText + QStringLiteral("      задължение: ")
            + Format::formatMoney(group.sum(QStringLiteral("charge"))) + QStringLiteral(", изплатени ")
            + Format::formatMoney(group.sum(QStringLiteral("paid")));
    });
    return model;
}

} // namespace

void TestGridModel::passesTheModelTester()
{
    GridModel model;
    // Attached while the model is still empty, so it watches each later reset and layout change
    // for broken signals or indexes. Being declared after the model, it is destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.setColumns(GridSample::columns());
    model.setRows(GridSample::rows(40));
    model.sortBy({ { GridSample::Amount, Qt::DescendingOrder } });
    model.sortBy({ { GridSample::Client, Qt::AscendingOrder }, { GridSample::Received, Qt::DescendingOrder } });
    // Grouping is switched on while a sort is in force, and the next sort runs while the rows are
    // grouped, so both orders of the two operations pass under the tester.
    model.setGrouping(QStringLiteral("status"));
    model.sortBy({ { GridSample::Amount, Qt::AscendingOrder } });
    model.setPreviewColumn(QStringLiteral("note"));
    model.clearGrouping();
    // Fewer rows, then none, then a different set of columns: the shrinking steps are where stale
    // row or column counts would show up.
    model.setRows(GridSample::rows(3));
    model.clear();
    model.setColumns({ GridColumn::text(QStringLiteral("a"), QStringLiteral("А")) });

    std::unique_ptr<GridModel> grouped(accounts(nullptr));
    // This tester starts on a model that already has rows and groups, so its first checks meet
    // header rows straight away.
    QAbstractItemModelTester groupedTester(grouped.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grouped->sortBy({ { Day, Qt::DescendingOrder } });
}

void TestGridModel::formatsCells_data()
{
    // The expected and suffix values are streamed as plain literals; QTest turns a const char *
    // into a QString read as UTF-8, which matches the QString columns.
    QTest::addColumn<GridKind>("kind");
    QTest::addColumn<QVariant>("raw");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << GridKind::Text << QVariant(QStringLiteral("Пералня")) << ""
                          << "Пералня";
    QTest::newRow("text, null") << GridKind::Text << QVariant() << ""
                                << "";
    QTest::newRow("integer without grouping") << GridKind::Integer << QVariant(123456) << ""
                                              << "123456";
    QTest::newRow("integer from a double") << GridKind::Integer << QVariant(12.0) << ""
                                           << "12";
    QTest::newRow("money") << GridKind::Money << QVariant(1234.5) << ""
                           << "1 234,50";
    // 0.125 is exact in binary, so this is a true tie: rounding half to even would give 0,12.
    QTest::newRow("money rounds half up") << GridKind::Money << QVariant(0.125) << ""
                                          << "0,13";
    QTest::newRow("money with a suffix") << GridKind::Money << QVariant(1234.5) << " €"
                                         << "1 234,50 €";
    // An empty cell stays empty: the suffix goes only with a value, so no lone currency sign
    // appears.
    QTest::newRow("money, null") << GridKind::Money << QVariant() << " €"
                                 << "";
    QTest::newRow("date") << GridKind::Date << QVariant(QDate(2024, 3, 5)) << ""
                          << "05.03.2024";
    QTest::newRow("date as ISO text") << GridKind::Date << QVariant(QStringLiteral("2024-03-05")) << ""
                                      << "05.03.2024";
    QTest::newRow("date with a time part") << GridKind::Date << QVariant(QStringLiteral("2024-03-05 00:00:00")) << ""
                                           << "05.03.2024";
    QTest::newRow("date and time") << GridKind::Date << QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 59))) << ""
                                   << "05.03.2024";
    // 2023 is not a leap year, so the text parses to no valid date and the cell shows nothing
    // rather than the raw text.
    QTest::newRow("no such day") << GridKind::Date << QVariant(QStringLiteral("2023-02-29")) << ""
                                 << "";
    QTest::newRow("date, empty text") << GridKind::Date << QVariant(QString()) << ""
                                      << "";
    QTest::newRow("yes") << GridKind::YesNo << QVariant(true) << ""
                         << "Да";
    QTest::newRow("no, stored as 0") << GridKind::YesNo << QVariant(0) << ""
                                     << "Не";
    // Null is not the same as no: a stored 0 shows a word, an unknown value shows nothing.
    QTest::newRow("yes/no, null") << GridKind::YesNo << QVariant() << ""
                                  << "";
    QTest::newRow("check mark") << GridKind::Check << QVariant(1) << ""
                                << "\u2713";
    QTest::newRow("no check mark") << GridKind::Check << QVariant(false) << ""
                                   << "";
    QTest::newRow("status") << GridKind::Status << QVariant(1) << ""
                            << "Поправена";
    // A code without a text falls back to the code itself, so the cell does not look empty.
    QTest::newRow("status not in the mapping") << GridKind::Status << QVariant(7) << ""
                                               << "7";
    QTest::newRow("status, null") << GridKind::Status << QVariant() << ""
                                  << "";
}

void TestGridModel::formatsCells()
{
    QFETCH(GridKind, kind);
    QFETCH(QVariant, raw);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);

    GridModel model;
    model.setColumns({ columnOf(kind).withSuffix(suffix) });
    GridRows rows(1);
    rows.append({ raw });
    model.setRows(std::move(rows));

    // The display text comes from the default role, while RawRole must hand back the very value
    // that was loaded, even where the text is empty or, as for an impossible date, the value could
    // not be read.
    QCOMPARE(model.data(model.index(0, 0)).toString(), expected);
    QCOMPARE(model.data(model.index(0, 0), GridModel::RawRole), raw);
}

void TestGridModel::sortsByRawValues_data()
{
    QTest::addColumn<GridKind>("kind");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<int>>("expected"); // load positions in sorted order

    // Compared as text, 10 and 100.5 would both come before 9. By value the load positions run 1
    // (9), 2 (10), 0 (100.5), 3 (1234.5).
    QTest::newRow("money: 9 before 10 before 100.50") << GridKind::Money << QVariantList { 100.5, 9.0, 10.0, 1234.5 }
                                                      << Qt::AscendingOrder << QList<int> { 1, 2, 0, 3 };
    QTest::newRow("money descending") << GridKind::Money << QVariantList { 100.5, 9.0, 10.0, 1234.5 }
                                      << Qt::DescendingOrder << QList<int> { 3, 0, 2, 1 };
    QTest::newRow("negative money") << GridKind::Money << QVariantList { -50.0, 120.0, 0.0 } << Qt::AscendingOrder
                                    << QList<int> { 0, 2, 1 };
    QTest::newRow("integers: 999 before 1000 before 10000")
        << GridKind::Integer << QVariantList { 1000, 999, 10000 } << Qt::AscendingOrder << QList<int> { 1, 0, 2 };
    QTest::newRow("dates across years, QDate and ISO text mixed")
        << GridKind::Date
        << QVariantList { QDate(2024, 1, 2), QStringLiteral("2023-12-31"), QDate(2023, 1, 15),
               QStringLiteral("2024-01-01") }
        << Qt::AscendingOrder << QList<int> { 2, 1, 3, 0 };
    QTest::newRow("empty money first, in load order")
        << GridKind::Money << QVariantList { 50.0, QVariant(), 10.0, QVariant() } << Qt::AscendingOrder
        << QList<int> { 1, 3, 2, 0 };
    // Descending is not the ascending list turned round. The empty cells move to the end, yet the
    // two of them still read 1, 3, because ties keep load order in both directions.
    QTest::newRow("empty money last when descending")
        << GridKind::Money << QVariantList { 50.0, QVariant(), 10.0, QVariant() } << Qt::DescendingOrder
        << QList<int> { 0, 2, 1, 3 };
    // A null and an empty string are both no date and rank equal, so they stay in load order, 1
    // then 2, ahead of the real dates.
    QTest::newRow("empty dates first") << GridKind::Date
                                       << QVariantList { QStringLiteral("2024-05-01"), QVariant(), QString(),
                                              QDate(2020, 1, 1) }
                                       << Qt::AscendingOrder << QList<int> { 1, 2, 3, 0 };
    // Plain code point order would fail here in three ways: Latin Acer would come first, Ѝ
    // (U+040D) would come before А (U+0410), and lowercase ангел would follow all the capitals.
    // The expected order puts Cyrillic before Latin, Ѝва between Борис and Щерю, and ангел at the
    // top.
    QTest::newRow("Cyrillic text in Bulgarian order")
        << GridKind::Text
        << QVariantList { QStringLiteral("Юлия"), QStringLiteral("ангел"), QStringLiteral("Борис"),
               QStringLiteral("Acer"), QStringLiteral("Щерю"), QStringLiteral("Ѝва") }
        << Qt::AscendingOrder << QList<int> { 1, 2, 5, 4, 0, 3 };
    QTest::newRow("empty text first") << GridKind::Text
                                      << QVariantList { QStringLiteral("б"), QString(), QVariant(),
                                             QStringLiteral("а") }
                                      << Qt::AscendingOrder << QList<int> { 1, 2, 3, 0 };
    // The column kind decides the comparison, not the type of the stored value: as text, "10" <
    // "100" < "9" < "А", hence 0, 3, 1, 2.
    QTest::newRow("numbers in a text column sort as their text")
        << GridKind::Text << QVariantList { 10, 9, QStringLiteral("А"), 100 } << Qt::AscendingOrder
        << QList<int> { 0, 3, 1, 2 };
    // Booleans and the integers 0 and 1 rank together, so false and 0 tie at positions 1 and 3,
    // then true and 1 at 0 and 2.
    QTest::newRow("no before yes") << GridKind::YesNo << QVariantList { true, false, 1, 0 } << Qt::AscendingOrder
                                   << QList<int> { 1, 3, 0, 2 };
    // Codes 0, 1, 2 stand at load positions 1, 2, 0. Ordered by their texts the result would be 1,
    // 0, 2 instead.
    QTest::newRow("status by its code, not its text")
        << GridKind::Status << QVariantList { 2, 0, 1 } << Qt::AscendingOrder << QList<int> { 1, 2, 0 };
}

void TestGridModel::sortsByRawValues()
{
    QFETCH(GridKind, kind);
    QFETCH(QVariantList, values);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<int>, expected);

    GridModel model;
    loadValues(model, kind, values);
    model.sort(0, order);
    QCOMPARE(loadPositions(model, 1), expected);

    // Sorting again from another order gives the same rows: the result depends on
    // the values, not on where the rows stood.
    model.sort(1, Qt::DescendingOrder);
    // The sort before this one leaves the rows in reverse load order. A sort that merely kept tied
    // rows where they stood would now give 3, 1 for the two empty money cells instead of 1, 3.
    model.sort(0, order);
    QCOMPARE(loadPositions(model, 1), expected);
}

void TestGridModel::equalValuesKeepTheLoadOrder()
{
    GridModel model;
    loadValues(model, GridKind::Money, { 5.0, 3.0, 5.0, 3.0, 5.0 });

    model.sort(0, Qt::AscendingOrder);
    // The list is in parentheses because the preprocessor does not treat braces as grouping: its
    // commas would otherwise split the macro's arguments.
    QCOMPARE(loadPositions(model, 1), (QList<int> { 1, 3, 0, 2, 4 }));
    model.sort(0, Qt::DescendingOrder);
    // Only the blocks of equal values swap places. The three fives still read 0, 2, 4 and the two
    // threes 1, 3.
    QCOMPARE(loadPositions(model, 1), (QList<int> { 0, 2, 4, 1, 3 }));

    loadValues(model, GridKind::Text, { QStringLiteral("Иван"), QStringLiteral("Ана"), QStringLiteral("Иван") });
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(loadPositions(model, 1), (QList<int> { 0, 2, 1 }));
}

void TestGridModel::repeatedTextsRankEquallyWhereverTheyRepeat()
{
    // The first thousand texts all differ, so repeats further down meet no
    // deduplication: they must still rank equal and keep their load order.
    QVariantList values;
    // 7919 and 1050 share no factor, so the first 1050 values are all different and the last 50
    // repeat the first 50: i = 1 and i = 1051 both give 0569. Padding to four digits makes text
    // order equal to number order.
    for (int i = 0; i < 1100; ++i)
        values.append(QStringLiteral("Сериен %1").arg((i * 7919) % 1050, 4, 10, QLatin1Char('0')));
    GridModel model;
    loadValues(model, GridKind::Text, values);
    model.sort(0, Qt::AscendingOrder);

    for (int row = 1; row < model.rowCount(); ++row) {
        const QString above = model.rawValue(row - 1, 0).toString();
        const QString here = model.rawValue(row, 0).toString();
        // Comparing the strings directly is enough here, since the texts differ only in their
        // digits and any collation agrees on those.
        QVERIFY2(above <= here, qPrintable(above + QStringLiteral(" / ") + here));
        if (above == here)
            QVERIFY(model.rawValue(row - 1, 1).toInt() < model.rawValue(row, 1).toInt());
    }
}

void TestGridModel::sortsByMultipleColumns()
{
    GridModel model;
    model.setColumns({ GridColumn::text(QStringLiteral("service"), QStringLiteral("Сервиз")),
        GridColumn::money(QStringLiteral("suma"), QStringLiteral("Сума")),
        GridColumn::integer(QStringLiteral("at"), QStringLiteral("at")) });
    GridRows rows(3);
    rows.append({ QStringLiteral("Б"), 10.0, 0 });
    rows.append({ QStringLiteral("А"), 5.0, 1 });
    rows.append({ QStringLiteral("Б"), 7.0, 2 });
    rows.append({ QStringLiteral("А"), 20.0, 3 });
    rows.append({ QStringLiteral("А"), 5.0, 4 });
    model.setRows(std::move(rows));

    // Service А comes first with sums 20, 5, 5 at positions 3, 1, 4, then Б with 10 and 7 at 0, 2.
    // Rows 1 and 4 are equal in both columns, so load order settles them.
    model.sortBy({ { 0, Qt::AscendingOrder }, { 1, Qt::DescendingOrder } });
    QCOMPARE(loadPositions(model, 2), (QList<int> { 3, 1, 4, 0, 2 }));

    model.sortBy({ { 1, Qt::AscendingOrder }, { 0, Qt::DescendingOrder } });
    QCOMPARE(loadPositions(model, 2), (QList<int> { 1, 4, 2, 0, 3 }));

    // A column named twice counts once, at its first place.
    model.sortBy({ { 0, Qt::DescendingOrder }, { 1, Qt::AscendingOrder }, { 0, Qt::AscendingOrder } });
    // The second mention of column 0 asks for the opposite direction, so the dropped key shows in
    // the order as well as in the count: Б still comes before А.
    QCOMPARE(model.sortKeys().size(), 2);
    QCOMPARE(loadPositions(model, 2), (QList<int> { 2, 0, 1, 4, 3 }));
}

void TestGridModel::totals_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("text");

    QTest::newRow("thousands") << QVariantList { 1000.25, 234.25 } << 1234.5 << "1 234,50";
    QTest::newRow("empty cells count as nothing") << QVariantList { 100.5, QVariant(), 20.0 } << 120.5 << "120,50";
    QTest::newRow("charges and payments") << QVariantList { 120.0, -50.0 } << 70.0 << "70,00";
    // The sum carries the binary error of 0.1 + 0.2 and the text hides it, because rounding to two
    // decimals happens only when the total is formatted.
    QTest::newRow("binary fractions still show right") << QVariantList { 0.1, 0.2 } << 0.30000000000000004 << "0,30";
    QTest::newRow("whole numbers as integers")
        << QVariantList { QVariant(12), QVariant(qlonglong(30)) } << 42.0 << "42,00";
    // A summed column without rows totals zero and shows it; it does not go blank.
    QTest::newRow("no rows") << QVariantList {} << 0.0 << "0,00";
}

void TestGridModel::totals()
{
    QFETCH(QVariantList, values);
    QFETCH(double, sum);
    QFETCH(QString, text);

    GridModel model;
    model.setColumns({ GridColumn::money(QStringLiteral("suma"), QStringLiteral("Сума")).summed(),
        GridColumn::text(QStringLiteral("n"), QStringLiteral("Бр.")).counted(),
        GridColumn::text(QStringLiteral("x"), QStringLiteral("x")) });
    GridRows rows(3);
    for (const QVariant &value : values)
        rows.append({ value, QStringLiteral("a"), QStringLiteral("b") });
    model.setRows(std::move(rows));

    // Three cases side by side: a summed column adds its values, a counted one gives the number of
    // rows even where the money cell is null, and a column with neither has an invalid total and
    // an empty text.
    QCOMPARE(model.total(0).toDouble(), sum);
    QCOMPARE(model.totalText(0), text);
    QCOMPARE(model.total(1).toInt(), int(values.size()));
    QVERIFY(!model.total(2).isValid());
    QCOMPARE(model.totalText(2), QString());
}

void TestGridModel::totalsCoverEveryRowWhateverTheOrder()
{
    GridModel model;
    model.setColumns(GridSample::columns());
    model.setRows(GridSample::rows(50));
    const QString before = model.totalText(GridSample::Amount);

    double expected = 0;
    // A second call builds the comparison table, so this relies on GridSample::rows giving the
    // same amounts each time for the same count.
    const GridRows rows = GridSample::rows(50);
    for (int r = 0; r < rows.rowCount(); ++r)
        expected += rows.at(r, GridSample::Amount).toDouble();
    QCOMPARE(before, Format::formatMoney(expected));

    model.sortBy({ { GridSample::Amount, Qt::DescendingOrder } });
    // Comparing texts rather than doubles leaves out last-digit differences that adding in another
    // order could bring.
    QCOMPARE(model.totalText(GridSample::Amount), before);
    model.setGrouping(QStringLiteral("clientNames"));
    QCOMPARE(model.totalText(GridSample::Amount), before);

    // New rows, new totals.
    model.setRows(GridSample::rows(3));
    // The amounts are written out rather than read from the sample: 9 + 55.75 + 102.5 = 167.25.
    // Changing the amounts of the first three sample rows breaks this line.
    QCOMPARE(model.total(GridSample::Amount).toDouble(), 9.0 + (9.0 + 45.75 + 1) + (9.0 + 91.5 + 2));
}

void TestGridModel::totalsSplitByAColumn()
{
    GridModel model;
    model.setColumns({ GridColumn::money(QStringLiteral("value"), QStringLiteral("Стойност")).summed(),
        GridColumn::integer(QStringLiteral("count"), QStringLiteral("Брой")).counted(),
        GridColumn::text(QStringLiteral("unit"), QStringLiteral("Валута")),
        GridColumn::text(QStringLiteral("note"), QStringLiteral("Бележка")) });
    // Receives the value of the split column and returns what follows the total on that line,
    // including the leading space.
    const auto after = [](const QVariant &unit) { return QLatin1Char(' ') + unit.toString(); };
    model.setTotalsSplit(QStringLiteral("unit"), after);

    // An empty list has its one line of plain totals.
    QCOMPARE(model.totalLineCount(), 1);
    // With no rows there is no unit to name, so the text is a bare zero without a suffix.
    QCOMPARE(model.totalText(0, 0), Format::formatMoney(0));

    GridRows rows(4);
    rows.append({ 10.5, 1, QStringLiteral("BGN") });
    rows.append({ 2.25, 1, QStringLiteral("EUR") });
    rows.append({ 1000.0, 1, QStringLiteral("BGN") });
    rows.append({ 0.75, 1, QStringLiteral("EUR") });
    rows.append({ 4.0, 1, QStringLiteral("USD") });
    model.setRows(rows);
    // A line per value, in the order the values first come; a sort changes nothing.
    model.sortBy({ { 0, Qt::DescendingOrder } });
    QCOMPARE(model.totalLineCount(), 3);
    QCOMPARE(model.totalLineValue(1).toString(), QStringLiteral("EUR"));
    QCOMPARE(model.total(0, 0).toDouble(), 1010.5);
    QCOMPARE(model.totalText(0, 0), Format::formatMoney(1010.5) + QStringLiteral(" BGN"));
    QCOMPARE(model.totalText(0, 1), Format::formatMoney(3.0) + QStringLiteral(" EUR"));
    // The suffix also follows counts, as in "2 EUR". The split column itself shows just its value,
    // and a column that is neither summed nor counted stays empty on every line.
    QCOMPARE(model.totalText(1, 1), QStringLiteral("2 EUR"));
    QCOMPARE(model.totalText(1, 2), QStringLiteral("1 USD"));
    QCOMPARE(model.totalText(2, 2), QStringLiteral("USD"));
    QCOMPARE(model.totalText(3, 0), QString());
    // The totals of the whole list stay as they were.
    QCOMPARE(model.total(0).toDouble(), 1017.5);

    // Without the split there is one line again.
    model.setTotalsSplit(QString(), {});
    QCOMPARE(model.totalLineCount(), 1);
    QCOMPARE(model.totalText(0, 0), Format::formatMoney(1017.5));
}

void TestGridModel::columnFilters()
{
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns({ GridColumn::text(QStringLiteral("client"), QStringLiteral("Клиент")).filterOffered(),
        GridColumn::check(QStringLiteral("mark"), QStringLiteral("Анул.")).filterOffered(),
        GridColumn::money(QStringLiteral("value"), QStringLiteral("Стойност")).summed(),
        GridColumn::text(QStringLiteral("unit"), QStringLiteral("Валута")) });
    model.setTotalsSplit(QStringLiteral("unit"), [](const QVariant &v) { return QLatin1Char(' ') + v.toString(); });
    GridRows rows(4);
    rows.append({ QStringLiteral("Бета"), 0, 10.0, QStringLiteral("BGN") });
    rows.append({ QStringLiteral("Алфа"), 1, 20.0, QStringLiteral("EUR") });
    rows.append({ QStringLiteral("Бета"), 1, 30.0, QStringLiteral("EUR") });
    rows.append({ QString(), 0, 40.0, QStringLiteral("EUR") });
    model.setRows(rows);

    // The values on offer are sorted and without duplicates, and the empty client of the last row
    // is left out.
    QCOMPARE(model.distinctValues(0), QVariantList({ QStringLiteral("Алфа"), QStringLiteral("Бета") }));
    model.setColumnFilter(0, { QStringLiteral("Бета") });
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.shownDataRowCount(), 2);
    QCOMPARE(model.dataRowCount(), 4);
    // Filters do change totals, unlike sorting and grouping: 10 + 30 = 40 over the rows shown,
    // while dataRowCount still counts all four loaded rows.
    QCOMPARE(model.total(2).toDouble(), 40.0);
    QCOMPARE(model.totalLineCount(), 2);
    QCOMPARE(model.totalText(2, 1), Format::formatMoney(30.0) + QStringLiteral(" EUR"));

    // Two filters both hold; a row left out has no view row.
    model.setColumnFilter(1, { 1 });
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.rawValue(0, 2).toDouble(), 30.0);
    QCOMPARE(model.rowOfSource(0), -1);
    // Only the EUR row is left, so the BGN line goes away too: total lines come from the rows
    // shown.
    QCOMPARE(model.totalLineCount(), 1);
    QCOMPARE(model.columnFilter(1), QVariantList({ 1 }));

    // New rows keep the filters; lifting one, then all, shows the rest again.
    model.setRows(rows);
    QCOMPARE(model.rowCount(), 1);
    // An empty list lifts the filter on that column rather than hiding everything. The mark filter
    // still holds and lets load rows 1 and 2 through.
    model.setColumnFilter(0, {});
    QCOMPARE(model.rowCount(), 2);
    model.clearFilters();
    QVERIFY(!model.isFiltered());
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.total(2).toDouble(), 100.0);
}

void TestGridModel::groupsRowsWithTheirTotals()
{
    std::unique_ptr<GridModel> model(accounts(nullptr));

    // Two groups in ascending order of the service, each row under its group in
    // load order.
    QCOMPARE(model->rowCount(), 7);
    QVERIFY(model->isGroupRow(0));
    QCOMPARE(model->groupText(0), QStringLiteral("Ел Сервиз      задължение: 50,00, изплатени 50,00"));
    // Column 2 is asked on purpose: the header text belongs to the whole row, not to one cell.
    QCOMPARE(model->data(model->index(0, 2), GridModel::GroupTextRole).toString(), model->groupText(0));
    QCOMPARE(model->data(model->index(0, 2), GridModel::RowKindRole).toInt(), int(GridModel::GroupRow));
    // A header has no load row and no cell values of its own, so code that maps view rows back
    // must expect -1 here.
    QCOMPARE(model->sourceRow(0), -1);
    QCOMPARE(model->rawValue(0, Charge), QVariant());
    QCOMPARE((QList<int> { model->sourceRow(1), model->sourceRow(2), model->sourceRow(3) }), (QList<int> { 1, 3, 4 }));

    QVERIFY(model->isGroupRow(4));
    QCOMPARE(model->groupText(4), QStringLiteral("ТехноСервиз      задължение: 120,00, изплатени 50,00"));
    QCOMPARE(model->groupAt(4)->rowCount, 2);
    QCOMPARE((QList<int> { model->sourceRow(5), model->sourceRow(6) }), (QList<int> { 0, 2 }));

    // The footer still adds up every row, not the groups.
    QCOMPARE(model->totalText(Charge), QStringLiteral("170,00"));
    QCOMPARE(model->totalText(Payment), QStringLiteral("100,00"));

    // A sort orders the rows within their groups.
    model->sortBy({ { Day, Qt::DescendingOrder } });
    QVERIFY(model->isGroupRow(0));
    QCOMPARE((QList<int> { model->sourceRow(1), model->sourceRow(2), model->sourceRow(3) }), (QList<int> { 4, 1, 3 }));
    QCOMPARE(model->groupText(0), QStringLiteral("Ел Сервиз      задължение: 50,00, изплатени 50,00"));
    QCOMPARE((QList<int> { model->sourceRow(5), model->sourceRow(6) }), (QList<int> { 2, 0 }));
}

void TestGridModel::groupOrderFollowsASortOnTheGroupColumn()
{
    std::unique_ptr<GridModel> model(accounts(nullptr));
    // A sort key on the group column turns the groups round instead of the rows in them. The first
    // group now has two rows, which puts the second header at view row 3.
    model->sortBy({ { Service, Qt::DescendingOrder } });
    QVERIFY(model->groupText(0).startsWith(QStringLiteral("ТехноСервиз")));
    QVERIFY(model->groupText(3).startsWith(QStringLiteral("Ел Сервиз")));

    model->clearGrouping();
    QCOMPARE(model->rowCount(), 5);
    QVERIFY(!model->isGroupRow(0));
}

void TestGridModel::persistentIndexesFollowTheirRows()
{
    GridModel model;
    model.setColumns(GridSample::columns());
    model.setRows(GridSample::rows(30));

    // Held by load row 17, whose Id is 1017. The sort has to move persistent indexes along with
    // the rows, otherwise this one would stay at view row 17 and point to another record.
    const QPersistentModelIndex current = model.index(model.rowOfSource(17), GridSample::Client);
    model.sortBy({ { GridSample::Amount, Qt::DescendingOrder } });
    QCOMPARE(current.row(), model.rowOfSource(17));
    QCOMPARE(current.column(), int(GridSample::Client));
    QCOMPARE(model.rawValue(current.row(), GridSample::Id).toInt(), 1017);

    // An empty key list brings back the load order, so view row and load row are the same number
    // again.
    model.sortBy({});
    QCOMPARE(current.row(), 17);
}

void TestGridModel::findsRowsByKey()
{
    GridModel model;
    model.setColumns(GridSample::columns());
    model.setKeyColumn(QStringLiteral("IDPOR")); // field names match whatever their case
    model.setRows(GridSample::rows(20));
    model.sortBy({ { GridSample::Client, Qt::AscendingOrder } });

    // The result is a view row that depends on the current sort, so the checks go through that row
    // rather than assume 5. An unknown key gives -1, and row -1 gives an invalid key.
    const int row = model.rowOfKey(1005);
    QVERIFY(row >= 0);
    QCOMPARE(model.rowKey(row).toInt(), 1005);
    QCOMPARE(model.rawValue(row, QStringLiteral("clientNames")).toString(), GridSample::names().at(5));
    QCOMPARE(model.rowOfKey(999), -1);
    QCOMPARE(model.rowKey(-1), QVariant());
}

void TestGridModel::previewLine()
{
    GridModel model;
    model.setColumns(GridSample::columns());
    model.setRows(GridSample::rows(8));
    // Until a preview column is set, every row's preview is empty, even for row 4, which does have
    // a note.
    QCOMPARE(model.previewText(0), QString());

    model.setPreviewColumn(QStringLiteral("note"));
    QCOMPARE(model.previewText(4), QStringLiteral("Анулирана на 14.03.2026"));
    // As with group headers, the preview belongs to the row, so any column returns the same text.
    QCOMPARE(model.data(model.index(4, GridSample::Amount), GridModel::PreviewRole).toString(),
        QStringLiteral("Анулирана на 14.03.2026"));
    QCOMPARE(model.previewText(5), QString());
}

void TestGridModel::sampleAndWidestRowForFitting()
{
    GridModel model;
    model.setColumns(GridSample::columns());
    GridRows rows = GridSample::rows(10000);
    // One cell in each of two columns is made far wider than the rest, at rows a sample of 400 out
    // of 10000 can easily miss.
    rows.at(5001, GridSample::Client) = QStringLiteral("Христина Александрова-Константинова");
    rows.at(7777, GridSample::Amount) = -123456.78;
    model.setRows(std::move(rows));

    const std::vector<int> sample = model.sampleRows(400);
    QCOMPARE(int(sample.size()), 400);
    QCOMPARE(sample.front(), 0);
    QCOMPARE(sample.back(), 9999);
    // Sorted with no equal neighbours means no duplicates at all; adjacent_find alone would catch
    // only those that stand side by side.
    QVERIFY(std::is_sorted(sample.begin(), sample.end()));
    QVERIFY(std::adjacent_find(sample.begin(), sample.end()) == sample.end());

    // These are load positions, not view rows, and -1 means that the column needs no extra row
    // measured.
    QCOMPARE(model.widestSourceRow(GridSample::Client), 5001);
    QCOMPARE(model.widestSourceRow(GridSample::Amount), 7777);
    QCOMPARE(model.widestSourceRow(GridSample::Paid), -1); // "Да"/"Не": the sample is enough

    QCOMPARE(int(model.sampleRows(10).size()), 10);
    model.setRows(GridSample::rows(5));
    // Asking for more rows than there are returns each row once instead of padding the sample to
    // the limit.
    QCOMPARE(int(model.sampleRows(400).size()), 5);
}

void TestGridModel::rowsOfAnotherWidthArePaddedOrCut()
{
    GridModel model;
    model.setColumns(GridSample::columns());

    GridRows narrow(2);
    // Values fill the columns from the left, so the 2 lands in Status and the columns beyond the
    // row's width read as null.
    narrow.append({ 1, 2 });
    model.setRows(std::move(narrow));
    QCOMPARE(model.rawValue(0, GridSample::Status).toInt(), 2);
    QCOMPARE(model.rawValue(0, GridSample::Amount), QVariant());

    GridRows wide(GridSample::ColumnCount + 2);
    // The nine values fit the table's width only while ColumnCount is 7; a new sample column needs
    // a value here too. The last two, 99 and 100, lie past the final column and must not add a
    // column or touch the total.
    wide.append({ 7, 0, QStringLiteral("Иван"), QDate(2024, 1, 1), 5.0, true, QString(), 99, 100 });
    model.setRows(std::move(wide));
    QCOMPARE(model.columnCount(), int(GridSample::ColumnCount));
    QCOMPARE(model.total(GridSample::Amount).toDouble(), 5.0);
}

// Creates a QCoreApplication only, so the tests run without a display. The .moc include has to
// follow the class because its Q_OBJECT macro sits in a .cpp rather than a header.
QTEST_GUILESS_MAIN(TestGridModel)
#include "test_grid_model.moc"
