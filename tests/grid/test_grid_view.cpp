/*
 * Drives a live GridView with synthetic clicks, keys and help events, then checks what its model,
 * header and footer report. Almost every test takes a new view from makeView, which returns it
 * already shown, since clicks and geometry need a laid-out widget. Columns are named either by key
 * string or by a GridSample value, which is the logical index and stays the same when the header
 * is rearranged. The layout tests send the state through a SettingsStore in a temporary folder.
 * The search tests change an application-wide typing interval and put it back.
 */
#include "GridSample.h"

#include "grid/GridFooter.h"
#include "grid/GridHeader.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <tuple>

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// it is named after. makeView is declared outside the slots section, so the runner does not take
// it for a test.
class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void headerClicksSort_data();
    void headerClicksSort();
    void currentRowStaysThroughASort();
    void lastRowScrollsClearOfTheFooter();
    void footerTotalsFollowTheirColumn();
    void incrementalSearch();
    void incrementalSearchStartsAgainAfterAPause();
    void columnChooser();
    void layoutRoundTripThroughTheSettings();
    void layoutFromAnotherVersionOfTheColumns();
    void missingOrGarbageLayoutIsIgnored_data();
    void missingOrGarbageLayoutIsIgnored();
    void fitsColumnsToContent();
    void groupingKeepsTheCurrentRow();
    void previewLineMakesRowsTaller();

private:
    // Gives null when the window is never exposed, so a caller checks the pointer before using it.
    // QVERIFY cannot do that inside, because it returns without a value.
    std::unique_ptr<GridView> makeView(int rows = 30);
};

namespace {

// Clicks a column's header where the operator would, with the given modifiers.
void clickHeader(GridView &view, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView *header = view.horizontalHeader();
    // The position is already relative to the viewport, with any scrolling taken off. The middle
    // of the section keeps clear of its edges, where a press would start a resize: a section at
    // 200 that is 100 wide is clicked at 250.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    // The header is a scroll area, so the mouse event has to go to its viewport to arrive as a
    // click on a section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// The horizontal extent of dark (text) pixels in an image, or an empty range.
QPair<int, int> inkRange(const QImage &image)
{
    // An image without ink gives -1 for both ends, which a caller must tell apart from a real
    // position.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // This relies on dark text over a light background; with a dark background nearly
            // everything would count as ink. The result is in image pixels, which match widget
            // coordinates at a device pixel ratio of 1.
            if (qGray(image.pixel(x, y)) < 90) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel settles this x. As x only grows, the last assignment to last is
                // the rightmost inked column.
                break;
            }
        }
    }
    return { first, last };
}

// Types text as the keyboard would; QTest::keyClicks passes Latin-1 only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Characters outside ASCII, such as Cyrillic letters, keep Key_unknown and are carried by
        // the event's text alone. Qt's codes for A to Z and 0 to 9 equal the ASCII ones, so 'z'
        // becomes Key_Z through its capital and '7' is Key_0 + 7.
        Qt::Key key = Qt::Key_unknown;
        if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        else if (c.isDigit() && c.unicode() < 0x80)
            key = Qt::Key(Qt::Key_0 + c.digitValue());
        else if (c.unicode() < 0x80 && c.isLetter())
            key = Qt::Key(c.toUpper().unicode());
        // Click sends both the press and the release. The text goes in its own argument and so
        // keeps the case that was typed, whatever the key code says.
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

QString describeKeys(const GridModel &model)
{
    // The primary key comes first: a sort by name and then by falling amount reads "clientNames+
    // suma-". A model without sort keys gives an empty string, which is what the unsortable case
    // expects.
    QStringList parts;
    for (const GridSortKey &key : model.sortKeys())
        parts.append(model.column(key.column).key
            + (key.order == Qt::AscendingOrder ? QStringLiteral("+") : QStringLiteral("-")));
    return parts.join(QLatin1Char(' '));
}

// The grid keeps no settings of its own: a window stores its layout's bytes as
// the value "GridLayout" of its key, the way these helpers do.
const QString layoutKey = QStringLiteral("sprInvoices");
const QString layoutValue = QStringLiteral("GridLayout");

void saveLayout(const GridView &view, SettingsStore &store)
{
    store.setBytes(layoutKey, layoutValue, view.layoutState().toBytes());
}

// A missing or unreadable layout leaves the list as designed: false.
bool restoreLayout(GridView &view, const SettingsStore &store)
{
    // The bytes are decoded completely before anything is applied, so a failure cannot leave the
    // view half changed.
    const std::optional<GridLayoutState> state = GridLayoutState::fromBytes(store.bytes(layoutKey, layoutValue));
    if (!state)
        return false;
    view.applyLayoutState(*state);
    return true;
}

} // namespace

std::unique_ptr<GridView> TestGridView::makeView(int rows)
{
    auto view = std::make_unique<GridView>();
    view->setColumns(GridSample::columns());
    // The key column is what lets tests name a record by its number with setCurrentKey and find it
    // again after a sort or a regrouping.
    view->setKeyColumn(QStringLiteral("idPor"));
    view->resize(900, 420);
    view->setRows(GridSample::rows(rows));
    // Widths are fitted to content, so this has to come after the rows are set.
    view->fitColumns();
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

void TestGridView::headerClicksSort_data()
{
    QTest::addColumn<QStringList>("clicks"); // column keys; "shift:" or "ctrl:" adds a key
    QTest::addColumn<bool>("sortable");
    QTest::addColumn<QString>("expected");

    // An expected value lists the keys in order of priority, with + for ascending and - for
    // descending. Clicks are replayed left to right on one view, so a row describes a whole
    // sequence, not a single click.
    QTest::newRow("a click sorts ascending") << QStringList { "suma" } << true << "suma+";
    QTest::newRow("a second click turns it round") << QStringList { "suma", "suma" } << true << "suma-";
    QTest::newRow("a third turns it back") << QStringList { "suma", "suma", "suma" } << true << "suma+";
    QTest::newRow("another column replaces the sort")
        << QStringList { "suma", "clientNames" } << true << "clientNames+";
    QTest::newRow("shift adds a key") << QStringList { "clientNames", "shift:suma" } << true << "clientNames+ suma+";
    QTest::newRow("ctrl adds a key") << QStringList { "clientNames", "ctrl:PorDate" } << true
                                     << "clientNames+ PorDate+";
    QTest::newRow("shift on a key turns only that one")
        << QStringList { "clientNames", "shift:suma", "shift:suma" } << true << "clientNames+ suma-";
    QTest::newRow("three keys") << QStringList { "payed", "shift:clientNames", "ctrl:PorDate" } << true
                                << "payed+ clientNames+ PorDate+";
    // The click does two things here: suma was ascending as the second key, so it becomes the sole
    // key and is also turned round, giving suma- and not suma+.
    QTest::newRow("a plain click on a secondary key sorts by it alone")
        << QStringList { "clientNames", "shift:suma", "suma" } << true << "suma-";
    QTest::newRow("a list that cannot be sorted") << QStringList { "suma", "shift:clientNames" } << false << "";
}

void TestGridView::headerClicksSort()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, sortable);
    QFETCH(QString, expected);

    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    view->setSortable(sortable);
    GridModel *model = view->gridModel();
    for (const QString &click : clicks) {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString key = click;
        if (key.startsWith(QStringLiteral("shift:")))
            modifiers = Qt::ShiftModifier;
        else if (key.startsWith(QStringLiteral("ctrl:")))
            modifiers = Qt::ControlModifier;
        // The last piece after a colon is the column key: "shift:suma" gives "suma", and a plain
        // "suma", having no colon, comes back whole.
        key = key.section(QLatin1Char(':'), -1);
        clickHeader(*view, model->columnOf(key), modifiers);
    }
    QCOMPARE(describeKeys(*model), expected);

    // The rows really are in that order: each row is not before the one above it
    // by the first key.
    if (!model->sortKeys().isEmpty()) {
        // Later keys only decide between equal values of the first, so neighbouring rows can be
        // judged by the first key alone.
        const GridSortKey first = model->sortKeys().first();
        for (int row = 1; row < model->rowCount(); ++row) {
            const QVariant above = model->rawValue(row - 1, first.column);
            const QVariant here = model->rawValue(row, first.column);
            // Order is compared for a money column and where both rows have a value. Equal
            // neighbours are legal in either direction, hence <= and >= below.
            if (model->column(first.column).kind == GridKind::Money && above.isValid() && here.isValid()) {
                if (first.order == Qt::AscendingOrder)
                    QVERIFY(above.toDouble() <= here.toDouble());
                else
                    QVERIFY(above.toDouble() >= here.toDouble());
            }
        }
    }
}

void TestGridView::currentRowStaysThroughASort()
{
    const std::unique_ptr<GridView> view = makeView(300);
    QVERIFY(view);
    // The spy is attached after the view is built, so that signals sent while filling it do not
    // enter the count.
    QSignalSpy changed(view.get(), &GridView::currentRowChanged);
    // The sample's keys start at 1000, so key 1123 belongs to source row 123, which is also the
    // argument the signal must carry.
    QVERIFY(view->setCurrentKey(1123));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toInt(), 123);

    clickHeader(*view, GridSample::Amount);
    clickHeader(*view, GridSample::Amount);
    // Two clicks leave the amounts descending and the record on some other view row. Its key and
    // source row do not depend on the sort, so they show that the same record is still current.
    QCOMPARE(view->currentKey().toInt(), 1123);
    QCOMPARE(view->currentSourceRow(), 123);
    QCOMPARE(view->currentValue(QStringLiteral("clientNames")).toString(), GridSample::names().at(3));
    const QRect cell = view->visualRect(view->currentIndex());
    QVERIFY(cell.top() >= 0);
    // The footer covers the bottom of the viewport, so a cell is visible only when it ends above
    // that strip, not merely inside the viewport.
    QVERIFY(cell.bottom() < view->viewport()->height() - view->footerHeight());

    // An unknown key is refused with false and must not disturb the current row.
    QVERIFY(!view->setCurrentKey(99999));
    QCOMPARE(view->currentKey().toInt(), 1123);
}

void TestGridView::lastRowScrollsClearOfTheFooter()
{
    const std::unique_ptr<GridView> view = makeView(200);
    QVERIFY(view);
    GridFooter *footer = view->footer();
    QVERIFY(footer->isVisible());
    QCOMPARE(footer->geometry().bottom(), view->viewport()->geometry().bottom());
    QCOMPARE(footer->width(), view->viewport()->width());

    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    const int last = view->gridModel()->rowCount() - 1;
    QCOMPARE(view->currentIndex().row(), last);
    const QRect cell = view->visualRect(view->currentIndex());
    QVERIFY2(cell.bottom() < view->viewport()->height() - view->footerHeight(),
        "the last row stays hidden under the footer");

    // The scroll range reaches as far as that, and no further.
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    // At the end of the scroll range the pixel just above the footer must belong to the last row:
    // with a viewport of 380 and a footer of 24, that is y 354. rowAt gives -1 below the rows, so
    // a range that runs too far fails as well.
    QCOMPARE(view->rowAt(view->viewport()->height() - view->footerHeight() - 2), last);

    // A list without totals has no footer.
    view->setColumns({ GridColumn::text(QStringLiteral("a"), QStringLiteral("А")) });
    // The footer object fetched earlier is still in use after the columns are replaced: the view
    // hides it and stops reserving room for it.
    QVERIFY(!footer->isVisible());
    QCOMPARE(view->footerHeight(), 0);
}

void TestGridView::footerTotalsFollowTheirColumn()
{
    const std::unique_ptr<GridView> view = makeView(20);
    QVERIFY(view);
    QHeaderView *header = view->horizontalHeader();
    const auto inkOfAmount = [&] {
        // The whole footer is grabbed, not just the part under Amount. Text in any other column
        // would widen the range and fail the comparison, so the total must also be the only ink
        // there.
        const QImage image = view->footer()->grab().toImage();
        const QPair<int, int> ink = inkRange(image);
        const int left = header->sectionViewportPosition(GridSample::Amount);
        // The column's extent is half open: left belongs to it, right is the first pixel after it.
        // That is why callers test last < right.
        return std::make_tuple(ink.first, ink.second, left, left + header->sectionSize(GridSample::Amount));
    };

    QCOMPARE(view->footer()->textAt(GridSample::Amount), view->gridModel()->totalText(GridSample::Amount));
    auto [first, last, left, right] = inkOfAmount();
    QVERIFY2(first >= left && last < right, "the total is not under its column");

    // Moved to the front, wider, and then scrolled: the total goes along.
    header->moveSection(header->visualIndex(GridSample::Amount), 0);
    // resizeSection takes the logical index, while moveSection above takes visual positions and
    // needs the translation through visualIndex.
    header->resizeSection(GridSample::Amount, 260);
    std::tie(first, last, left, right) = inkOfAmount();
    QCOMPARE(left, 0);
    QVERIFY(first >= left && last < right);

    // A Client column as wide as the whole view pushes the content past the viewport, so there is
    // room to scroll by 120.
    header->resizeSection(GridSample::Client, 900);
    QCoreApplication::processEvents(); // the scroll range follows the widths on the next pass
    view->horizontalScrollBar()->setValue(120);
    std::tie(first, last, left, right) = inkOfAmount();
    QCOMPARE(left, -120);
    // Amount now runs from -120 to 140, partly off screen. The ink is compared with 0 and not with
    // left, because the -1 of an empty range would pass against -120.
    QVERIFY(first >= 0 && last < right);
}

void TestGridView::incrementalSearch()
{
    // Keys count as one search within the interval; a generous one keeps a busy
    // test machine from splitting the typing.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(1500);
    // The interval belongs to the application and would carry over into later tests. The guard
    // puts it back even when a failed check returns early.
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    const std::unique_ptr<GridView> view = makeView(30);
    QVERIFY(view);
    GridModel *model = view->gridModel();
    // The search runs in the column of the current cell, so the client column has to be current
    // before typing.
    view->setCurrentIndex(model->index(0, GridSample::Client));

    typeText(view.get(), QStringLiteral("ю"));
    QCOMPARE(view->currentSourceRow(), 3); // "Юлия Шопова", whatever the case typed
    QCOMPARE(view->currentIndex().column(), int(GridSample::Client));

    // Typed within the interval, these letters extend the earlier "ю" to "юлия" and do not start a
    // new search.
    typeText(view.get(), QStringLiteral("лия"));
    QCOMPARE(view->currentSourceRow(), 3);
    QCOMPARE(view->searchText(), QStringLiteral("юлия"));

    // A space goes into the search rather than selecting.
    typeText(view.get(), QStringLiteral(" ш"));
    QCOMPARE(view->searchText(), QStringLiteral("юлия ш"));

    // A letter that matches nothing is refused; the row and the text stay.
    typeText(view.get(), QStringLiteral("z"));
    QCOMPARE(view->currentSourceRow(), 3);
    QCOMPARE(view->searchText(), QStringLiteral("юлия ш"));

    // In the order shown, from the current row on: sorted by name descending, the
    // first "Петър Иванов" below the current row.
    view->gridModel()->sortBy({ { GridSample::Client, Qt::DescendingOrder } });
    view->setCurrentIndex(model->index(0, GridSample::Client));
    // The pause ends the previous search. Without it the next letter would be added to "юлия ш",
    // match nothing and be refused.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    typeText(view.get(), QStringLiteral("П"));
    QCOMPARE(model->displayText(view->currentIndex().row(), GridSample::Client), QStringLiteral("Петър Иванов"));
    // In descending order names with Ю come before those with П, so the match lies below the top
    // row and the current row must really have moved.
    QVERIFY(view->currentIndex().row() > 0);
}

void TestGridView::incrementalSearchStartsAgainAfterAPause()
{
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(1500);
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    const std::unique_ptr<GridView> view = makeView(30);
    QVERIFY(view);
    view->setCurrentIndex(view->gridModel()->index(0, GridSample::Id));

    typeText(view.get(), QStringLiteral("101"));
    // The typed text is matched from the start of the cell: among the keys 1000 to 1029 the first
    // that begins with "101" is 1010.
    QCOMPARE(view->currentKey().toInt(), 1010);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // After the pause these digits stand alone and find 1025. Joined to the earlier ones they
    // would make "1011025", which no key begins with, and the row would stay at 1010.
    typeText(view.get(), QStringLiteral("1025"));
    QCOMPARE(view->currentKey().toInt(), 1025);
}

void TestGridView::columnChooser()
{
    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    // Created without a parent, the menu belongs to the test, and the smart pointer deletes it.
    std::unique_ptr<QMenu> menu(view->createColumnMenu(nullptr));

    QStringList listed;
    QAction *note = nullptr;
    QAction *amount = nullptr;
    for (QAction *action : menu->actions()) {
        // Column entries are the checkable ones; other entries of the menu are passed over. An
        // entry's data holds the column key, which identifies it apart from its caption.
        if (!action->isCheckable())
            continue;
        listed.append(action->text());
        if (action->data().toString() == QStringLiteral("note"))
            note = action;
        if (action->data().toString() == QStringLiteral("suma"))
            amount = action;
    }
    // A column hidden by design, such as the note, is listed too, because the menu is the way to
    // bring it back.
    QCOMPARE(
        listed, (QStringList { "Поръчка", "Статус", "Имена на клиент", "Приемане", "Сума", "Платена", "Забележка" }));
    QVERIFY(note && !note->isChecked());
    QVERIFY(amount && amount->isChecked());

    note->trigger();
    QVERIFY(view->isColumnShown(QStringLiteral("note")));
    QVERIFY(view->columnWidth(GridSample::Note) > 0);
    amount->trigger();
    QVERIFY(!view->isColumnShown(QStringLiteral("suma")));
    QVERIFY(!view->shownColumns().contains(GridSample::Amount));

    // The last column shown cannot go: the grid would have no header left to
    // bring the others back with.
    for (const QString &key : QStringList { "idPor", "status", "clientNames", "PorDate", "payed" })
        view->setColumnShown(key, false);
    // Amount was switched off through the menu above, so hiding these five leaves the note alone.
    QCOMPARE(view->shownColumns(), QList<int> { GridSample::Note });
    view->setColumnShown(QStringLiteral("note"), false);
    QCOMPARE(view->shownColumns(), QList<int> { GridSample::Note });
    // The menu is built again because this check concerns the state in which a new one is created
    // after the columns have changed.
    std::unique_ptr<QMenu> again(view->createColumnMenu(nullptr));
    for (QAction *action : again->actions()) {
        if (action->data().toString() == QStringLiteral("note"))
            QVERIFY(!action->isEnabled());
    }

    // A preview column is a line under the rows, never a column to choose.
    view->setPreviewColumn(QStringLiteral("clientNames"));
    std::unique_ptr<QMenu> withPreview(view->createColumnMenu(nullptr));
    for (QAction *action : withPreview->actions())
        QVERIFY(action->data().toString() != QStringLiteral("clientNames"));
}

void TestGridView::layoutRoundTripThroughTheSettings()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Quillmar.ini"));
    // Declared outside the block, so it outlives the first view and can be compared with what the
    // second one restores.
    GridLayoutState saved;
    {
        const std::unique_ptr<GridView> view = makeView();
        QVERIFY(view);
        QHeaderView *header = view->horizontalHeader();
        header->moveSection(header->visualIndex(GridSample::Client), 0);
        header->resizeSection(GridSample::Amount, 173);
        view->setColumnShown(QStringLiteral("payed"), false);
        view->setColumnShown(QStringLiteral("note"), true);
        view->gridModel()->sortBy(
            { { GridSample::Amount, Qt::DescendingOrder }, { GridSample::Client, Qt::AscendingOrder } });
        saved = view->layoutState();
        // Both the first view and this store end with the block. What the second store reads has
        // therefore come back from the file.
        SettingsStore store(file);
        saveLayout(*view, store);
    }

    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    SettingsStore store(file);
    QVERIFY(restoreLayout(*view, store));
    QCOMPARE(view->layoutState(), saved);
    // Comparing states alone would not show that they reached the widgets, so the order, width,
    // visibility and sort are also read from the live view.
    QCOMPARE(view->shownColumns().first(), int(GridSample::Client));
    QCOMPARE(view->columnWidth(GridSample::Amount), 173);
    QVERIFY(!view->isColumnShown(QStringLiteral("payed")));
    QVERIFY(view->isColumnShown(QStringLiteral("note")));
    QCOMPARE(view->gridModel()->sortKeys(),
        (QList<GridSortKey> {
            { GridSample::Amount, Qt::DescendingOrder }, { GridSample::Client, Qt::AscendingOrder } }));
}

void TestGridView::layoutFromAnotherVersionOfTheColumns()
{
    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    // A column entry holds its key, its place, its width and whether it is shown. In a sort entry,
    // true stands for descending, as the last check here confirms.
    GridLayoutState older;
    older.columns = { { QStringLiteral("suma"), 0, 140, true }, { QStringLiteral("removedSinceThen"), 1, 90, true },
        { QStringLiteral("idPor"), 2, 60, false } };
    older.sort = { { QStringLiteral("removedSinceThen"), false }, { QStringLiteral("suma"), true } };
    view->applyLayoutState(older);

    // The known columns take their saved places; the others follow in design order.
    QList<int> order;
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual)
        order.append(view->horizontalHeader()->logicalIndex(visual));
    // The vanished column leaves no gap: Amount keeps place 0 and Id, saved at 2, moves up to 1.
    // Id also keeps that place although it is hidden, because the count includes hidden sections.
    QCOMPARE(order,
        (QList<int> { GridSample::Amount, GridSample::Id, GridSample::Status, GridSample::Client, GridSample::Received,
            GridSample::Paid, GridSample::Note }));
    QCOMPARE(view->columnWidth(GridSample::Amount), 140);
    QVERIFY(!view->isColumnShown(QStringLiteral("idPor")));
    // The first saved key names a column that is gone, so it drops out and suma moves up to be the
    // primary key.
    QCOMPARE(view->gridModel()->sortKeys(), (QList<GridSortKey> { { GridSample::Amount, Qt::DescendingOrder } }));
}

void TestGridView::missingOrGarbageLayoutIsIgnored_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("forgotten");

    QTest::newRow("never saved") << QByteArray() << false;
    // The length is given because the text begins with a zero byte, at which the constructor would
    // otherwise stop and leave the array empty.
    QTest::newRow("garbage") << QByteArray("\x00\x01garbage\xff", 11) << false;
    QTest::newRow("forgotten") << QByteArray() << true;
}

void TestGridView::missingOrGarbageLayoutIsIgnored()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, forgotten);

    QTemporaryDir folder;
    SettingsStore store(folder.filePath(QStringLiteral("Quillmar.ini")));
    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    if (forgotten) {
        view->gridModel()->sortBy({ { GridSample::Amount, Qt::AscendingOrder } });
        saveLayout(*view, store);
        // Forgetting a layout means writing empty bytes over it, so an empty value must be read
        // like one never stored.
        store.setBytes(layoutKey, layoutValue, QByteArray());
        // The sort made for saving is taken off again, so that the state captured below is the
        // designed one.
        view->gridModel()->sortBy({});
    } else if (!stored.isEmpty()) {
        store.setBytes(layoutKey, layoutValue, stored);
    }

    const GridLayoutState designed = view->layoutState();
    QVERIFY(!restoreLayout(*view, store));
    QCOMPARE(view->layoutState(), designed);
}

void TestGridView::fitsColumnsToContent()
{
    // The view is built by hand because one row has to be altered before the grid receives the
    // rows.
    auto view = std::make_unique<GridView>();
    view->setColumns(GridSample::columns());
    view->resize(900, 420);
    GridRows rows = GridSample::rows(3000);
    // A row that an evenly spread sample of 400 does not reach.
    const QString longest = QStringLiteral("Христина Александрова-Константинова Пенчева");
    rows.at(1235, GridSample::Client) = longest;
    view->setRows(std::move(rows));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const std::vector<int> sample = view->gridModel()->sampleRows(400);
    // This guards the premise: 400 rows out of 3000 skip row 1235. If the sample held it, the
    // width check below would pass without proving that rows outside the sample are measured.
    QVERIFY(std::find(sample.begin(), sample.end(), 1235) == sample.end());

    // Zero lifts the ceiling, so the full name must fit; the check after it limits the extra room
    // to less than 40 pixels.
    view->setTextCeiling(0);
    view->fitColumns();
    const QFontMetrics metrics(view->font());
    QVERIFY(view->columnWidth(GridSample::Client) > metrics.horizontalAdvance(longest));
    QVERIFY(view->columnWidth(GridSample::Client) < metrics.horizontalAdvance(longest) + 40);

    // Under a ceiling the long name gives way, cut with "…", and its cell's
    // tooltip tells it whole; amounts are fitted as before.
    const int amountWidth = view->columnWidth(GridSample::Amount);
    // The ceiling counts average characters, not pixels, which is why the limit is worked out
    // below from averageCharWidth.
    view->setTextCeiling(20);
    view->fitColumns();
    // No narrower than its caption, "Имена на клиент", and far narrower than the name.
    QVERIFY(view->columnWidth(GridSample::Client) <= std::max(metrics.averageCharWidth() * 20,
                static_cast<GridHeader *>(view->horizontalHeader())->captionWidth(QStringLiteral("Имена на клиент"))));
    QVERIFY(view->columnWidth(GridSample::Client) < metrics.horizontalAdvance(longest) - 100);
    QCOMPARE(view->columnWidth(GridSample::Amount), amountWidth);
    const QModelIndex cut = view->model()->index(1235, GridSample::Client);
    // The call goes through the base class, where scrollTo is public; being virtual, it still runs
    // the grid's own version. The cell has to be in view for the help event to hit it.
    static_cast<QAbstractItemView *>(view.get())->scrollTo(cut);
    const QRect cell = view->visualRect(cut);
    QHelpEvent tip(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &tip);
    // The tooltip may appear a little after the event, so the comparison is retried for a while
    // and not made just once.
    QTRY_COMPARE(QToolTip::text(), longest);
    QToolTip::hideText();
    view->setTextCeiling(0);
    view->fitColumns();
    // A caption wider than the values it heads ("Да"/"Не") decides the width.
    QVERIFY(view->columnWidth(GridSample::Paid)
        > view->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Платена")));
    // The footer total is wider than any single amount.
    QFont bold = view->font();
    // The total is measured in bold, which takes more room than the same figures in the plain
    // font.
    bold.setBold(true);
    QVERIFY(view->columnWidth(GridSample::Amount)
        > QFontMetrics(bold).horizontalAdvance(view->gridModel()->totalText(GridSample::Amount)));

    const int plain = view->columnWidth(GridSample::Client);
    view->setFitPadding(10);
    view->fitColumns();
    // The padding is added exactly once per column: a width of 300 would become 310.
    QCOMPARE(view->columnWidth(GridSample::Client), plain + 10);
    QVERIFY(!view->isColumnShown(QStringLiteral("note")));
}

void TestGridView::groupingKeepsTheCurrentRow()
{
    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    QVERIFY(view->setCurrentKey(1007));
    view->setGrouping(QStringLiteral("status"));
    // Grouping inserts header rows and so shifts the view rows; the current record has to be
    // followed by its key.
    QCOMPARE(view->currentKey().toInt(), 1007);
    view->clearGrouping();
    QCOMPARE(view->currentKey().toInt(), 1007);

    view->setGrouping(QStringLiteral("status"));
    view->setRows(GridSample::rows(12));
    QVERIFY(view->gridModel()->isGroupRow(0));
    // New rows under a grouping make the first record current, not the header above it. The
    // earlier key 1007 is among the twelve new rows as well, yet it is not kept.
    QCOMPARE(view->currentIndex().row(), 1);
    QCOMPARE(view->currentKey().toInt(), 1000);

    // On a group header there is no current order.
    view->setCurrentIndex(view->gridModel()->index(0, 0));
    QCOMPARE(view->currentSourceRow(), -1);
    QCOMPARE(view->currentKey(), QVariant());
}

void TestGridView::previewLineMakesRowsTaller()
{
    const std::unique_ptr<GridView> view = makeView();
    QVERIFY(view);
    QVERIFY(view->setCurrentKey(1005));
    const int plain = view->rowHeight(0);
    QVERIFY(plain >= view->fontMetrics().height() + 8);

    // The note is hidden by design. Showing it first proves that choosing it as the preview takes
    // it out of the columns.
    view->setColumnShown(QStringLiteral("note"), true);
    view->setPreviewColumn(QStringLiteral("note"));
    QVERIFY(view->hasPreview());
    QVERIFY(view->rowHeight(0) >= plain + view->fontMetrics().height());
    QVERIFY(!view->isColumnShown(QStringLiteral("note")));
    QCOMPARE(view->currentKey().toInt(), 1005);
}

// The macro supplies a main with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestGridView)
#include "test_grid_view.moc"
