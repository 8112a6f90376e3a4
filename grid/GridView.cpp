/*
 * Turns header clicks, context menus, typed characters and saved layouts into calls on a table
 * model and its header, then brings the current row, scroll range and footer back in line. Callers
 * name columns by key; inside, a column is its logical index, which stays put when the operator
 * drags sections about, while loops over visual positions give the shown order. Sorting goes to
 * the model, whose signal then updates the header's marks. The footer lies over the bottom of the
 * viewport, so the geometry and scrolling overrides both correct Qt's results by its height.
 * Columns have to be set before a layout, sort or filter can refer to them.
 */
#include "grid/GridView.h"

#include "grid/GridDelegate.h"
#include "grid/GridFooter.h"
#include "grid/GridHeader.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace {

// Rows measured when fitting column widths, besides the visible ones and each
// column's widest candidate: enough to see the usual lengths, few enough to stay
// within a few milliseconds on any list.
constexpr int FitSample = 400;

} // namespace

// Model and footer are created in the initialiser list because updateGeometries, which Qt may call
// once the view is being set up, reads both.
GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
    , m_header(new GridHeader(this))
    , m_delegate(nullptr)
    , m_footer(new GridFooter(this))
{
    // Stays hidden until updateGeometries finds a footer height above 0.
    m_footer->hide();
    setHorizontalHeader(m_header);
    setModel(m_model);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    // Tab moves the focus on to the next widget instead of from cell to cell.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    // Per pixel, so the last row can be scrolled clear of the footer.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Every row the same height: the vertical header then keeps no per-row state,
    // which a re-sort of a long list would otherwise have to carry over row by row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    applyRowHeight();

    connect(m_header, &GridHeader::sortRequested, this, &GridView::headerClicked);
    connect(m_header, &GridHeader::menuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createColumnMenu(this);
        // The view is the menu's parent, so without this attribute one menu per right click would
        // pile up until the view itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The position arrives in global coordinates; right of the last section the lookup gives
        // -1, and the menu then has no filter entry.
        const int column = m_header->logicalIndexAt(m_header->mapFromGlobal(pos));
        if (column >= 0 && m_model->column(column).filterable) {
            // As a child of the column menu, the filter menu is destroyed together with it.
            QMenu *filter = createFilterMenu(m_model->column(column).key, menu);
            // Never null: createColumnMenu adds at least a separator and the fit command.
            QAction *first = menu->actions().value(0);
            menu->insertMenu(first, filter);
            menu->insertSeparator(first);
        }
        menu->popup(pos);
    });

    // The footer is a widget of its own, so it has to be told to repaint when columns change
    // width, place or scroll position; otherwise totals would stand under the wrong columns.
    const auto repaintFooter = [this] { m_footer->update(); };
    connect(m_header, &QHeaderView::sectionResized, m_footer, repaintFooter);
    connect(m_header, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        syncHeader();
        m_footer->update();
    });
    // The header's marks follow the model alone, so a sort by click, by sortBy or from a saved
    // layout shows the same way.
    connect(m_model, &GridModel::sortChanged, this, &GridView::syncHeader);
}

void GridView::setColumns(const QList<GridColumn> &columns)
{
    // The model goes first: the design, the row height and the footer height below are all read
    // from it.
    m_model->setColumns(columns);
    applyDesign();
    applyRowHeight();
    updateGeometries();
}

// Puts sections back in logical order, working from the left so that those already placed stay
// put. From the visual order 2, 0, 1, moving column 0 to the front gives 0, 2, 1, and moving
// column 1 to position 1 gives 0, 1, 2.
void GridView::applyDesign()
{
    const QList<GridColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        m_header->moveSection(m_header->visualIndex(c), c);
        m_header->resizeSection(c, columns.at(c).width > 0 ? columns.at(c).width : m_header->defaultSectionSize());
        // The preview column stays hidden even if designed visible, as its text is drawn under the
        // row.
        m_header->setSectionHidden(c, !columns.at(c).visible || c == m_model->previewColumn());
    }
}

void GridView::setRows(GridRows rows)
{
    // The typed prefix was matched against the old rows and means nothing for the new ones.
    m_searchText.clear();
    m_model->setRows(std::move(rows));
    focusFirstRow();
    updateGeometries();
}

void GridView::setKeyColumn(const QString &key)
{
    m_model->setKeyColumn(key);
}

void GridView::setGrouping(const QString &key, GridGroupText text)
{
    // Remembered by position in the loaded rows, because the shown row number shifts once group
    // headers come in.
    const int source = currentSourceRow();
    m_model->setGrouping(key, std::move(text));
    restoreCurrent(source);
}

void GridView::clearGrouping()
{
    const int source = currentSourceRow();
    m_model->clearGrouping();
    restoreCurrent(source);
}

// Falls back to the first data row when the remembered one is not shown. The column is the first
// shown one, or 0 when none is shown.
void GridView::restoreCurrent(int sourceRow)
{
    const int row = m_model->rowOfSource(sourceRow);
    if (row < 0) {
        focusFirstRow();
        return;
    }
    setCurrentIndex(m_model->index(row, shownColumns().value(0, 0)));
    scrollTo(currentIndex());
}

void GridView::setPreviewColumn(const QString &key)
{
    // Read before the model changes, so the former preview column can return to its designed
    // visibility. It is unhidden before the new one is hidden, so naming the same column twice
    // still leaves it hidden.
    const int before = m_model->previewColumn();
    m_model->setPreviewColumn(key);
    if (before >= 0 && before < m_model->columnCount())
        m_header->setSectionHidden(before, !m_model->column(before).visible);
    if (m_model->previewColumn() >= 0)
        m_header->setSectionHidden(m_model->previewColumn(), true);
    // A row is one line taller with a preview than without.
    applyRowHeight();
}

bool GridView::hasPreview() const
{
    return m_model->previewColumn() >= 0;
}

// Affects header clicks only; sortBy and a saved layout still sort.
void GridView::setSortable(bool sortable)
{
    m_sortable = sortable;
    m_header->setSectionsClickable(sortable);
}

// An unknown key clears the sort, which brings back the load order.
void GridView::sortBy(const QString &key, Qt::SortOrder order)
{
    const int column = m_model->columnOf(key);
    m_model->sortBy(column < 0 ? QList<GridSortKey>() : QList<GridSortKey> { { column, order } });
}

// A plain click leaves one key; an adding click changes or extends the list. With keys 2 and 5,
// both ascending, a plain click on 5 leaves 5 descending, an adding click on 5 keeps 2 first and
// turns 5 descending, and an adding click on 7 appends it as the last, least significant key.
void GridView::headerClicked(int logicalIndex, bool addKey)
{
    if (!m_sortable)
        return;
    QList<GridSortKey> keys = m_model->sortKeys();
    const auto found = std::find_if(
        keys.begin(), keys.end(), [logicalIndex](const GridSortKey &k) { return k.column == logicalIndex; });
    const auto flipped
        = [](Qt::SortOrder order) { return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };

    if (addKey) {
        if (found != keys.end())
            found->order = flipped(found->order);
        else
            keys.append({ logicalIndex, Qt::AscendingOrder });
    } else {
        // Worked out before the list is replaced, because found points into the old list.
        const Qt::SortOrder order = found != keys.end() ? flipped(found->order) : Qt::AscendingOrder;
        keys = { { logicalIndex, order } };
    }

    m_model->sortBy(keys);
    // The new order may have carried the current row out of sight.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void GridView::syncHeader()
{
    m_header->setSortKeys(m_model->sortKeys());
}

// Widths are gathered in a fixed order: cell texts, then picture and margins on top of them, then
// totals and caption as rivals with their own spacing, and last the ceiling for text columns. An
// index out of range gives 0.
int GridView::contentWidth(int column) const
{
    if (column < 0 || column >= m_model->columnCount())
        return 0;
    const GridColumn &definition = m_model->column(column);
    const QFontMetrics metrics(font());
    int widest = 0;
    // Each text is measured once: the visible rows are mostly among the sampled
    // ones, and dates, amounts and devices repeat.
    QSet<QString> measured;
    measured.reserve(FitSample + 64);
    const auto measure = [&](int row) {
        // A negative row comes from lookups that found nothing, such as a widest row that is not
        // shown; group rows have no cell text of their own to fit.
        if (row < 0 || m_model->isGroupRow(row))
            return;
        const QString text = m_model->displayText(row, column);
        if (!text.isEmpty() && !measured.contains(text)) {
            measured.insert(text);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    };

    for (const int row : m_model->sampleRows(FitSample))
        measure(row);
    // Gives -1 when no row lies at the top of the viewport, as in an empty list.
    const int top = rowAt(0);
    if (top >= 0) {
        // The extra row stands for one cut off at the bottom: 400 pixels at 26 a line give 15 + 1
        // = 16.
        const int rows = viewport()->height() / std::max(1, lineHeight()) + 1;
        for (int row = top; row < std::min(m_model->rowCount(), top + rows); ++row)
            measure(row);
    }
    // The longest text may lie outside both the sample and the screen.
    measure(m_model->rowOfSource(m_model->widestSourceRow(column)));

    if (definition.kind == GridKind::Status) {
        const bool pictures = std::any_of(definition.statuses.cbegin(), definition.statuses.cend(),
            [](const GridStatus &s) { return s.picture.isValid(); });
        // One picture among the statuses reserves the room, whichever statuses the rows hold. At a
        // font height of 10 the line is 20, so the picture takes 14 and the gap 4.
        if (pictures)
            widest += std::min(16, lineHeight() - 6) + 4;
    }

    // Room for the cell's margins on both sides.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    // With a focus margin of 2 this adds 2 * (2 + 1) + 2 = 8 pixels, the amount viewportEvent
    // takes off a cell.
    widest += margin;

    // Totals are measured in bold, which can run wider than the same digits in the cells.
    QFont bold = font();
    bold.setBold(true);
    for (int line = 0; line < m_model->totalLineCount(); ++line) {
        const QString total = m_model->totalText(column, line);
        if (!total.isEmpty())
            widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(total) + 12);
    }

    // Compared after the margin is added, so the margin does not widen the caption. The ceiling
    // below never cuts into the caption either: at 7 pixels a character and 18 characters the
    // limit is 126, but a caption of 150 raises it to 150.
    widest = std::max(widest, m_header->captionWidth(definition.caption));
    if (definition.kind == GridKind::Text && m_textCeiling > 0)
        widest = std::min(
            widest, std::max(metrics.averageCharWidth() * m_textCeiling, m_header->captionWidth(definition.caption)));
    return widest;
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text of a cell too narrow for it; nothing over a cell that shows all.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
        // A cell 100 pixels wide has room for 92, so a text of 93 gets a tooltip. Over no cell the
        // text is empty and an old tooltip is taken down.
        const int room = visualRect(index).width() - 8;
        if (!text.isEmpty() && QFontMetrics(font()).horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        // Handled here in both cases, so the base class does not put up a tooltip of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridView::fitColumns()
{
    for (const int column : shownColumns())
        m_header->resizeSection(column, contentWidth(column) + m_fitPadding);
}

int GridView::currentSourceRow() const
{
    return m_model->sourceRow(currentIndex().row());
}

QVariant GridView::currentKey() const
{
    // An invalid value means no current row; chosenKeys relies on that to return an empty list.
    return currentIndex().isValid() ? m_model->rowKey(currentIndex().row()) : QVariant();
}

QVariant GridView::currentValue(const QString &key) const
{
    return currentIndex().isValid() ? m_model->rawValue(currentIndex().row(), key) : QVariant();
}

// Returns false and leaves the current row alone when the key is not among the shown rows.
// Otherwise the current column is kept, since incremental search looks in that column.
bool GridView::setCurrentKey(const QVariant &key)
{
    const int row = m_model->rowOfKey(key);
    if (row < 0)
        return false;
    const QList<int> shown = shownColumns();
    const int column = currentIndex().isValid() ? currentIndex().column() : shown.value(0, 0);
    setCurrentIndex(m_model->index(row, column));
    scrollTo(currentIndex());
    return true;
}

// Skips leading group headers; if there are only headers, row 0 is taken.
void GridView::focusFirstRow()
{
    int row = 0;
    while (row < m_model->rowCount() && m_model->isGroupRow(row))
        ++row;
    if (row >= m_model->rowCount())
        row = 0;
    if (m_model->rowCount() == 0) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(m_model->index(row, shownColumns().value(0, 0)));
    // Scrolls to the very top rather than to the current row, so a group header above the first
    // data row stays in sight.
    scrollToTop();
}

bool GridView::isEmpty() const
{
    return m_model->dataRowCount() == 0;
}

void GridView::setMultiRowSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QVariantList GridView::chosenKeys() const
{
    // By the selection's ranges: a row counts whichever of its cells are
    // selected, hidden or moved columns included.
    QSet<int> chosen;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!m_model->isGroupRow(row))
                chosen.insert(row);
        }
    }
    QList<int> rows(chosen.begin(), chosen.end());
    QVariantList keys;
    // Also reached when only group headers are selected.
    if (rows.isEmpty()) {
        if (const QVariant key = currentKey(); key.isValid())
            keys << key;
        return keys;
    }
    // A set has no order of its own; sorting the row numbers restores the order shown.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows)
        keys << m_model->rowKey(row);
    return keys;
}

// Walks positions from left to right and translates each one: with the visual order 2, 0, 1 and
// column 0 hidden, the result is 2, 1.
QList<int> GridView::shownColumns() const
{
    QList<int> shown;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            shown.append(logical);
    }
    return shown;
}

void GridView::setColumnShown(const QString &key, bool shown)
{
    const int column = m_model->columnOf(key);
    if (column < 0 || column == m_model->previewColumn() || m_model->column(column).internal)
        return;
    // The last column stays: a grid without columns cannot be given one back
    // through its own header.
    if (!shown && shownColumns() == QList<int> { column })
        return;
    m_header->setSectionHidden(column, !shown);
    // Tested after the section is shown, because a hidden section reports a size of 0 whatever
    // width it will come back with.
    if (shown && m_header->sectionSize(column) < m_header->minimumSectionSize())
        m_header->resizeSection(column, contentWidth(column) + m_fitPadding);
    m_footer->update();
}

bool GridView::isColumnShown(const QString &key) const
{
    const int column = m_model->columnOf(key);
    return column >= 0 && !m_header->isSectionHidden(column);
}

void GridView::toggleColumnChooser(bool open, QWidget *owner, QAction *toggle, const QPoint &at)
{
    if (!open) {
        closeColumnChooser();
        return;
    }
    // One chooser at a time; the guarded pointer clears itself when the menu is deleted, which
    // makes room for the next.
    if (m_chooser)
        return;
    m_chooser = createColumnMenu(owner);
    m_chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The menu can close by a choice, Escape or a click elsewhere, so the toggle is unticked from
    // the menu's own signal. The action is held as a plain pointer and has to outlive the menu.
    connect(m_chooser, &QMenu::aboutToHide, this, [toggle] {
        if (toggle)
            toggle->setChecked(false);
    });
    m_chooser->popup(at);
}

void GridView::closeColumnChooser()
{
    if (m_chooser)
        m_chooser->close();
}

QMenu *GridView::createColumnMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("gridColumnMenu"));
    const QList<int> shown = shownColumns();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The same columns that setColumnShown refuses, so no entry is without effect.
        if (c == m_model->previewColumn() || m_model->column(c).internal)
            continue;
        const GridColumn &column = m_model->column(c);
        QAction *action = menu->addAction(column.caption.isEmpty() ? column.key : column.caption);
        action->setCheckable(true);
        // Set before the signal is connected, so building the menu does not itself show or hide
        // columns.
        action->setChecked(!m_header->isSectionHidden(c));
        action->setData(column.key);
        // The only column left cannot be unticked, in step with the check in setColumnShown.
        action->setEnabled(!(shown.size() == 1 && shown.first() == c));
        const QString key = column.key;
        connect(action, &QAction::toggled, this, [this, key](bool on) { setColumnShown(key, on); });
    }
    menu->addSeparator();
    QAction *fit = menu->addAction(QStringLiteral("Ширина на колоните по съдържанието"));
    fit->setObjectName(QStringLiteral("actFitColumns"));
    connect(fit, &QAction::triggered, this, &GridView::fitColumns);
    return menu;
}

QMenu *GridView::createFilterMenu(const QString &key, QWidget *parent)
{
    const int column = m_model->columnOf(key);
    auto *menu = new QMenu(QStringLiteral("Филтър: ") + (column < 0 ? key : m_model->column(column).caption), parent);
    menu->setObjectName(QStringLiteral("gridFilterMenu"));
    // A column of many values (the clients) scrolls rather than filling the
    // screen with columns of entries.
    menu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // For an unknown key the menu has the key in its title and no entries.
    if (column < 0)
        return menu;
    const GridColumn &definition = m_model->column(column);
    const QVariantList current = m_model->columnFilter(column);
    QAction *all = menu->addAction(QStringLiteral("(Всички)"));
    all->setObjectName(QStringLiteral("actFilterAll"));
    all->setCheckable(true);
    // An empty filter list means that no filter is set.
    all->setChecked(current.isEmpty());
    connect(all, &QAction::triggered, this, [this, key] { setColumnFilter(key, {}); });
    menu->addSeparator();
    for (const QVariant &value : m_model->distinctValues(column)) {
        QAction *action = menu->addAction(definition.format(value));
        action->setCheckable(true);
        // Ticked only if the filter is exactly this value; a filter of several values, set through
        // setColumnFilter, ticks no entry.
        action->setChecked(current.size() == 1 && current.first() == value);
        // Passes the raw value, not its formatted text, and replaces the column's earlier filter
        // instead of adding to it.
        connect(action, &QAction::triggered, this, [this, key, value] { setColumnFilter(key, { value }); });
    }
    return menu;
}

void GridView::setColumnFilter(const QString &key, const QVariantList &values)
{
    m_model->setColumnFilter(m_model->columnOf(key), values);
    // The former current row may be filtered out, and the scroll range depends on how many rows
    // remain.
    focusFirstRow();
    updateGeometries();
    m_footer->update();
}

void GridView::clearFilters()
{
    m_model->clearFilters();
}

// Columns are saved by key, not index, so the layout still fits after columns are added or
// rearranged in the design.
GridLayoutState GridView::layoutState() const
{
    GridLayoutState state;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        GridLayoutState::Column column;
        column.key = m_model->column(c).key;
        column.position = m_header->visualIndex(c);
        // A hidden column gives 0 here, which applyLayoutState takes as no width to set.
        column.width = m_header->sectionSize(c);
        column.visible = !m_header->isSectionHidden(c);
        state.columns.append(column);
    }
    for (const GridSortKey &key : m_model->sortKeys())
        state.sort.append({ m_model->column(key.column).key, key.order == Qt::DescendingOrder });
    return state;
}

void GridView::applyLayoutState(const GridLayoutState &state)
{
    // Columns the layout knows take its order; columns added since keep their
    // design order after them.
    QList<std::pair<int, int>> known; // saved position, logical index
    QList<bool> placed(m_model->columnCount(), false);
    for (const GridLayoutState::Column &saved : state.columns) {
        const int c = m_model->columnOf(saved.key);
        // Keys the grid no longer has are dropped, and of a repeated key only the first entry
        // counts.
        if (c < 0 || placed.at(c))
            continue;
        placed[c] = true;
        known.append({ saved.position, c });
        if (saved.width > 0)
            m_header->resizeSection(c, saved.width);
        // Preview and internal columns keep their present visibility whatever was saved.
        if (c != m_model->previewColumn() && !m_model->column(c).internal)
            m_header->setSectionHidden(c, !saved.visible);
    }
    // Saved positions may have gaps. With columns A, B, C, D and saved positions A 2, B 0, D 1,
    // the order becomes B, D, A, and the unknown C follows last.
    std::stable_sort(known.begin(), known.end());
    QList<int> order;
    for (const auto &entry : std::as_const(known))
        order.append(entry.second);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!placed.at(c))
            order.append(c);
    }
    // The visual index is looked up afresh on each turn, because every move shifts the sections
    // after it.
    for (int visual = 0; visual < order.size(); ++visual)
        m_header->moveSection(m_header->visualIndex(order.at(visual)), visual);

    // A layout that would leave no column in sight gives way to the design.
    if (shownColumns().isEmpty() && m_model->columnCount() > 0)
        applyDesign();

    QList<GridSortKey> keys;
    for (const GridLayoutState::Sort &s : state.sort) {
        const int c = m_model->columnOf(s.key);
        if (c >= 0)
            keys.append({ c, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder });
    }
    // A state with no usable sort key clears the sort.
    m_model->sortBy(keys);
    m_footer->update();
}

// The current column is preferred, then the first sort key, then the first shown column; -1 means
// there is nothing to search.
int GridView::searchColumn() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !m_header->isSectionHidden(current.column()))
        return current.column();
    if (!m_model->sortKeys().isEmpty())
        return m_model->sortKeys().first().column;
    return shownColumns().value(0, -1);
}

void GridView::keyboardSearch(const QString &search)
{
    if (search.isEmpty() || m_model->dataRowCount() == 0)
        return;
    // A key pressed within Qt's input interval extends the prefix: "a" then "b" looks for "ab".
    // After a longer pause "b" starts anew.
    const bool goingOn = m_searchTimer.isValid() && m_searchTimer.elapsed() <= QApplication::keyboardInputInterval();
    const QString wanted = goingOn ? m_searchText + search : search;
    m_searchTimer.start();

    const int column = searchColumn();
    if (column < 0)
        return;
    const int count = m_model->rowCount();
    // From the current row on, so a row that still matches the longer text stays.
    const int start = std::max(0, currentIndex().row());
    // Wraps round the end: with 5 rows and a start at 3 the order is 3, 4, 0, 1, 2.
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (m_model->isGroupRow(row))
            continue;
        if (m_model->displayText(row, column).startsWith(wanted, Qt::CaseInsensitive)) {
            // The prefix grows only on a match, and before the current row changes, so a slot on
            // currentRowChanged already reads the new text.
            m_searchText = wanted;
            setCurrentIndex(m_model->index(row, column));
            scrollTo(currentIndex());
            return;
        }
    }
    // No row starts so: the key is refused and the text found so far stays.
    if (!goingOn)
        m_searchText.clear();
    QApplication::beep();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const bool searching = !m_searchText.isEmpty() && m_searchTimer.isValid()
        && m_searchTimer.elapsed() <= QApplication::keyboardInputInterval();
    // Outside a search, Space goes to the base class, which uses it for selection; within one it
    // belongs to the text looked for.
    if (searching && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        keyboardSearch(QStringLiteral(" "));
        return;
    }
    // Shortens the prefix without moving the current row. Restarting the timer lets the next
    // letter continue: "ab" becomes "a", and "c" then looks for "ac".
    if (searching && event->key() == Qt::Key_Backspace) {
        m_searchText.chop(1);
        m_searchTimer.start();
        return;
    }
    QTableView::keyPressEvent(event);
}

int GridView::lineHeight() const
{
    return fontMetrics().height() + 10;
}

// 0 stands for no footer, and updateGeometries and scrollTo test for it. Two lines of 26 pixels
// give 2 * 26 + 4 = 56.
int GridView::footerHeight() const
{
    return m_model->hasTotals() ? lineHeight() * std::max(m_model->totalLineCount(), 1) + 4 : 0;
}

// In viewport coordinates, so it turns negative when the first shown column is scrolled off to the
// left.
int GridView::rowTextLeft() const
{
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            return m_header->sectionViewportPosition(logical);
    }
    return 0;
}

// A font height of 16 gives rows of 26 pixels, or 26 + 20 = 46 with a preview line.
void GridView::applyRowHeight()
{
    const int height = lineHeight() + (hasPreview() ? fontMetrics().height() + 4 : 0);
    // Lowered where needed and never raised, so the minimum does not stand above the row height
    // set next.
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
}

void GridView::updateGeometries()
{
    // Has to run first: it sets the viewport's size and a scroll range that ignores the footer,
    // and the lines below replace that range.
    QTableView::updateGeometries();
    const int footer = footerHeight();
    if (footer == 0) {
        m_footer->hide();
        return;
    }
    // The footer covers the bottom of the viewport, so the scrollable length grows
    // by its height and the last row can still be scrolled into sight.
    const int visible = std::max(1, viewport()->height() - footer);
    QScrollBar *bar = verticalScrollBar();
    // Rows 1000 pixels long in a viewport of 400 under a footer of 30 leave 370 visible, so the
    // bar runs to 630 instead of 600.
    bar->setRange(0, std::max(0, verticalHeader()->length() - visible));
    bar->setPageStep(visible);

    const QRect area = viewport()->geometry();
    // QRect's bottom is its last pixel, hence the + 1: an area from 24 to 423 puts a footer of 30
    // on 394 to 423.
    m_footer->setGeometry(area.left(), area.bottom() - footer + 1, area.width(), footer);
    m_footer->show();
    // The viewport is a sibling widget and would otherwise be able to cover the footer.
    m_footer->raise();
    m_footer->update();
}

// The base class counts a row as visible even when it lies under the footer, so the remainder is
// scrolled here.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    const int footer = footerHeight();
    if (!index.isValid() || footer == 0 || hint == PositionAtTop || hint == PositionAtCenter)
        return;
    const QRect cell = visualRect(index);
    const int limit = viewport()->height() - footer;
    if (cell.bottom() >= limit && cell.top() > 0) {
        QScrollBar *bar = verticalScrollBar();
        // With a viewport of 400 and a footer of 30 the limit is 370; a row on 374 to 399 moves up
        // by 30 to 344 to 369. The second bound keeps a tall row's top from leaving the viewport.
        bar->setValue(bar->value() + std::min(cell.bottom() + 1 - limit, cell.top()));
    }
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a row sends no signal.
    if (current.row() != previous.row())
        emit currentRowChanged(m_model->sourceRow(current.row()));
}

void GridView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // The vertical header stores the row height as a number, so it has to be worked out again for
    // the new font.
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}
