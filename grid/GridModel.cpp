/*
 * Serves a list's rows to the views, sorted, filtered and optionally grouped, without ever moving
 * the stored rows. Rows are stored in source order; rebuildView asks the sorter for an order,
 * drops the rows the filters reject and puts in group headers, giving m_view, which maps a view
 * row to its source row. m_viewOfSource is the way back. Totals are worked out apart from the
 * view, from the rows that pass the filters. A change of rows, columns, filters or grouping must
 * therefore be followed by a rebuild, inside a model reset or inside relayout, which carries the
 * current row and the selection over.
 */
#include "grid/GridModel.h"

#include <algorithm>
#include <cmath>

namespace {

double numberOf(const GridRows &rows, int row, int column)
{
    switch (rows.typeId(row, column)) {
    case QMetaType::Double:
        return rows.real(row, column);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return double(rows.integer(row, column));
    default:
        return rows.isEmpty(row, column) ? 0.0 : rows.at(row, column).toDouble();
    }
}

// The length of the cell's text in UTF-16 units, used as a cheap measure of its width: no font is
// asked.
int textWeight(const GridRows &rows, int row, int column)
{
    if (rows.typeId(row, column) == QMetaType::QString)
        return int(rows.text(row, column).size());
    return rows.isEmpty(row, column) ? 0 : int(rows.at(row, column).toString().size());
}

} // namespace

// The sorter gets the addresses of the model's own members, and is reset again whenever the rows
// or columns behind them change.
GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_sorter.reset(&m_rows, &m_columns);
}

// Drops the rows and everything that refers to a column by its number (sort, key, preview,
// grouping, split, filters), since the old numbers would point at other columns. Callers set these
// again afterwards.
void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_rows = GridRows(int(columns.size()));
    m_sortKeys.clear();
    m_keyColumn = -1;
    m_previewColumn = -1;
    m_groupColumn = -1;
    m_groupText = {};
    m_splitColumn = -1;
    m_splitAfter = {};
    m_splitLabel = {};
    m_filters.clear();
    m_sorter.reset(&m_rows, &m_columns);
    computeTotals();
    rebuildView();
    endResetModel();
}

// Ignores case and returns the first match, or -1. The setters that take a key store this -1 as
// "none", so an unknown key switches their feature off.
int GridModel::columnOf(const QString &key) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Sort, filters and grouping stay in force and are applied to the new rows.
void GridModel::setRows(GridRows rows)
{
    beginResetModel();
    if (rows.columnCount() == m_columns.size()) {
        m_rows = std::move(rows);
    } else {
        // With another number of columns the cells are copied by position: of 5 incoming columns a
        // list of 3 takes the first 3. The stored rows thus have exactly as many columns as
        // m_columns, which the other methods count on.
        GridRows fitted(int(m_columns.size()));
        fitted.reserve(rows.rowCount());
        const int shared = std::min(rows.columnCount(), int(m_columns.size()));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = fitted.addRow();
            for (int c = 0; c < shared; ++c)
                fitted.set(row, c, rows.at(r, c));
        }
        m_rows = std::move(fitted);
    }
    m_sorter.reset(&m_rows, &m_columns);
    // -2 means not measured yet; widestSourceRow fills a column in when first asked. -1 is a
    // finished answer: no such row.
    m_widest.assign(size_t(m_columns.size()), -2);
    computeTotals();
    rebuildView();
    endResetModel();
}

// Takes a source row, not a view row. The new values can move the row, change its group or make it
// fail a filter, so the whole view is rebuilt inside relayout, which keeps the selection on the
// same source rows.
void GridModel::setRowValues(int sourceRow, const GridRows &from, int fromRow)
{
    if (sourceRow < 0 || sourceRow >= m_rows.rowCount() || fromRow < 0 || fromRow >= from.rowCount())
        return;
    relayout([&] {
        const int shared = std::min(from.columnCount(), int(m_columns.size()));
        for (int c = 0; c < shared; ++c)
            m_rows.set(sourceRow, c, from.at(fromRow, c));
        m_sorter.reset(&m_rows, &m_columns);
        m_widest.assign(size_t(m_columns.size()), -2);
        computeTotals();
        rebuildView();
    });
    // The layout signals say only that rows moved; this one tells the views that cell contents
    // changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::clear()
{
    setRows(GridRows(int(m_columns.size())));
}

void GridModel::computeTotals()
{
    m_totals = QList<QVariant>(m_columns.size());
    const int count = m_rows.rowCount();
    const bool filtered = isFiltered();
    for (int c = 0; c < m_columns.size(); ++c) {
        switch (m_columns.at(c).total) {
        case GridTotal::None:
            break;
        case GridTotal::Count:
            m_totals[c] = filtered ? shownDataRowCount() : count;
            break;
        case GridTotal::Sum: {
            double sum = 0.0;
            for (int r = 0; r < count; ++r) {
                if (!filtered || passes(r))
                    sum += numberOf(m_rows, r, c);
            }
            m_totals[c] = sum;
            break;
        }
        }
    }
    m_totalLines.clear();
    if (m_splitColumn < 0 || count == 0) {
        // An invalid value marks the undivided line; totalText recognizes it by that.
        m_totalLines.push_back({ QVariant(), m_totals });
        return;
    }
    // A line per value, in the order the values first come. Meant for a column
    // of a few values: each row looks for its line among those found so far.
    std::vector<std::vector<double>> sums;
    std::vector<int> counts;
    int last = -1;
    for (int r = 0; r < count; ++r) {
        if (filtered && !passes(r))
            continue;
        const QVariant value = m_rows.at(r, m_splitColumn);
        if (last < 0 || m_totalLines[size_t(last)].value != value) {
            last = -1;
            for (size_t i = 0; i < m_totalLines.size(); ++i) {
                if (m_totalLines[i].value == value) {
                    last = int(i);
                    break;
                }
            }
            if (last < 0) {
                last = int(m_totalLines.size());
                m_totalLines.push_back({ value, QList<QVariant>(m_columns.size()) });
                sums.emplace_back(size_t(m_columns.size()), 0.0);
                counts.push_back(0);
            }
        }
        ++counts[size_t(last)];
        std::vector<double> &line = sums[size_t(last)];
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).total == GridTotal::Sum)
                line[size_t(c)] += numberOf(m_rows, r, c);
        }
    }
    // The filters rejected every row: one undivided line stands in, and with `sums` empty the
    // steps below do nothing.
    if (m_totalLines.empty())
        m_totalLines.push_back({ QVariant(), m_totals });
    std::vector<size_t> order(sums.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only a split with a label function is put in order of value. Indexes are sorted rather than
    // the lines, because lines, sums and counts are parallel and must move together: values 3, 1,
    // 2 give the order 1, 2, 0. Values that can't be compared count as not less.
    if (m_splitLabel && sums.size() > 1) {
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return QVariant::compare(m_totalLines[a].value, m_totalLines[b].value) == QPartialOrdering::Less;
        });
        std::vector<TotalLine> lines;
        std::vector<std::vector<double>> ordered;
        std::vector<int> orderedCounts;
        for (size_t i : order) {
            lines.push_back(std::move(m_totalLines[i]));
            ordered.push_back(std::move(sums[i]));
            orderedCounts.push_back(counts[i]);
        }
        m_totalLines = std::move(lines);
        sums = std::move(ordered);
        counts = std::move(orderedCounts);
    }
    for (size_t i = 0; i < sums.size(); ++i) {
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).total == GridTotal::Sum)
                m_totalLines[i].totals[c] = sums[i][size_t(c)];
            else if (m_columns.at(c).total == GridTotal::Count)
                m_totalLines[i].totals[c] = counts[i];
        }
    }
}

// A row must match every filtered column, and matches a column when its value equals one of the
// chosen ones. Without filters every row passes.
bool GridModel::passes(int source) const
{
    for (const auto &[column, values] : m_filters) {
        if (!values.contains(m_rows.at(source, column)))
            return false;
    }
    return true;
}

// Replaces the column's filter; an empty list removes it, so a stored filter has at least one
// value. Rows come and go here, hence a reset instead of relayout. The sorter needs no reset, as
// the stored values are the same.
void GridModel::setColumnFilter(int column, const QVariantList &values)
{
    if (column < 0 || column >= m_columns.size())
        return;
    beginResetModel();
    m_filters.erase(std::remove_if(m_filters.begin(), m_filters.end(),
                        [column](const std::pair<int, QVariantList> &f) { return f.first == column; }),
        m_filters.end());
    if (!values.isEmpty())
        m_filters.emplace_back(column, values);
    computeTotals();
    rebuildView();
    endResetModel();
}

QVariantList GridModel::columnFilter(int column) const
{
    for (const auto &[filtered, values] : m_filters) {
        if (filtered == column)
            return values;
    }
    return {};
}

void GridModel::clearFilters()
{
    if (m_filters.empty())
        return;
    beginResetModel();
    m_filters.clear();
    computeTotals();
    rebuildView();
    endResetModel();
}

// Counts data rows only, without group headers. With a filter set, each call tests every stored
// row.
int GridModel::shownDataRowCount() const
{
    if (!isFiltered())
        return m_rows.rowCount();
    int shown = 0;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        shown += passes(r) ? 1 : 0;
    return shown;
}

// Looks through all stored rows, including those a filter hides, so values outside the present
// choice are found too. Empty cells give no entry.
QVariantList GridModel::distinctValues(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // Keyed by the value's type and text, so 1 and "1" stay apart.
    QHash<QString, QVariant> seen;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (m_rows.isEmpty(r, column))
            continue;
        const QVariant value = m_rows.at(r, column);
        seen.insert(QString::number(value.typeId()) + QLatin1Char(':') + value.toString(), value);
    }
    QVariantList values = seen.values();
    const GridColumn &definition = m_columns.at(column);
    // The order is that of the formatted texts, not of the raw values.
    std::sort(values.begin(), values.end(), [&definition](const QVariant &a, const QVariant &b) {
        return QString::localeAwareCompare(definition.format(a), definition.format(b)) < 0;
    });
    return values;
}

void GridModel::setTotalsSplit(const QString &key, std::function<QString(const QVariant &value)> after)
{
    setTotalsSplit(key, std::move(after), {});
}

void GridModel::setTotalsSplit(
    const QString &key, std::function<QString(const QVariant &value)> after, TotalsLabel label)
{
    // An empty or unknown key ends the split and lets go of both functions. The column must be
    // resolved first, as the next two lines depend on it. View rows stay where they are, so
    // nothing is rebuilt.
    m_splitColumn = key.isEmpty() ? -1 : columnOf(key);
    m_splitAfter = m_splitColumn < 0 ? nullptr : std::move(after);
    m_splitLabel = m_splitColumn < 0 ? nullptr : std::move(label);
    computeTotals();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant GridModel::totalLineValue(int line) const
{
    return line >= 0 && line < totalLineCount() ? m_totalLines.at(size_t(line)).value : QVariant();
}

QVariant GridModel::total(int column, int line) const
{
    if (line < 0 || line >= totalLineCount() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_totalLines.at(size_t(line)).totals.at(column);
}

// The order of the cases matters. An undivided line takes the plain total; then the label function
// fills columns without a total, even the split column itself; then the split column shows its
// value; the rest show their total for this line.
QString GridModel::totalText(int column, int line) const
{
    if (column < 0 || column >= m_columns.size() || line < 0 || line >= totalLineCount())
        return QString();
    const QVariant value = m_totalLines.at(size_t(line)).value;
    if (!value.isValid())
        return totalText(column);
    if (m_splitLabel && m_columns.at(column).total == GridTotal::None)
        return m_splitLabel(value, m_columns.at(column).key);
    if (column == m_splitColumn)
        return m_columns.at(column).format(value);
    // A copy takes the line's own suffix, so the column definition keeps its original one.
    GridColumn shown = m_columns.at(column);
    if (m_splitAfter)
        shown.totalSuffix = m_splitAfter(value);
    return shown.formatTotal(total(column, line));
}

// With grouping on column 2 and a sort by 5 then 2 descending, the result is 2 descending, then 5.
// Equal group values thus stand together, which rebuildView needs to form each group once.
QList<GridSortKey> GridModel::effectiveKeys() const
{
    if (m_groupColumn < 0)
        return m_sortKeys;
    // The groups come first in the order; a sort the operator chose on the grouping
    // column itself decides the direction of the groups.
    GridSortKey group { m_groupColumn, Qt::AscendingOrder };
    QList<GridSortKey> keys;
    for (const GridSortKey &key : m_sortKeys) {
        if (key.column == m_groupColumn)
            group.order = key.order;
        else
            keys.append(key);
    }
    keys.prepend(group);
    return keys;
}

// Emits nothing itself, so callers wrap it in a reset or relayout. In m_view an entry of 0 or more
// is a source row, and a negative one is a header: -1 for the first group, -2 for the second.
// Source rows 4 and 1 in one group and 0 in the next give -1, 4, 1, -2, 0.
void GridModel::rebuildView()
{
    std::vector<int> order = m_sorter.order(effectiveKeys());
    if (isFiltered())
        order.erase(
            std::remove_if(order.begin(), order.end(), [this](int source) { return !passes(source); }), order.end());
    m_groups.clear();

    if (m_groupColumn < 0) {
        m_view = std::move(order);
    } else {
        m_view.clear();
        m_view.reserve(order.size() + 16);
        const GridColumn &groupBy = m_columns.at(m_groupColumn);
        std::vector<int> numeric;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).isNumeric())
                numeric.push_back(c);
        }
        std::vector<double> sums(numeric.size());
        // Sums run in a plain vector and go into the group's hash only when the group ends; they
        // are then zeroed for the next. Before the first group there is nothing to close.
        const auto closeGroup = [&] {
            if (m_groups.isEmpty())
                return;
            for (size_t i = 0; i < numeric.size(); ++i)
                m_groups.last().sums.insert(m_columns.at(numeric[i]).key, sums[i]);
            std::fill(sums.begin(), sums.end(), 0.0);
        };
        int previous = -1;
        for (const int source : order) {
            // The sorter decides where a group ends, so the borders agree with the order it
            // produced. `previous` at -1 opens the first group.
            if (previous < 0 || m_sorter.compare(m_groupColumn, previous, source) != 0) {
                closeGroup();
                GridGroup group;
                group.value = m_rows.at(source, m_groupColumn);
                group.valueText = groupBy.format(group.value);
                group.headerRow = int(m_view.size());
                m_groups.append(group);
                // The size is taken after the append, so numbering starts at -1; 0 would be
                // mistaken for source row 0.
                m_view.push_back(-int(m_groups.size()));
            }
            ++m_groups.last().rowCount;
            for (size_t i = 0; i < numeric.size(); ++i)
                sums[i] += numberOf(m_rows, source, numeric[i]);
            m_view.push_back(source);
            previous = source;
        }
        // No following row closes the last group.
        closeGroup();
    }

    // Rows a filter hides keep -1, which rowOfSource passes on as "not in the view".
    m_viewOfSource.assign(size_t(m_rows.rowCount()), -1);
    for (size_t row = 0; row < m_view.size(); ++row) {
        if (m_view[row] >= 0)
            m_viewOfSource[size_t(m_view[row])] = int(row);
    }
}

// Runs `change`, which must rebuild the view, between the two layout signals. Old positions are
// noted as source rows beforehand and looked up again afterwards, because view row numbers mean
// something else once m_view is rebuilt.
void GridModel::relayout(const std::function<void()> &change)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Persistent indexes (the current row, the selection) follow their source row;
    // one on a group header follows the group of its first row.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(size_t(before.size()));
    for (const QModelIndex &index : before) {
        int source = sourceRow(index.row());
        if (source < 0) {
            const GridGroup *group = groupAt(index.row());
            source = group && group->headerRow + 1 < int(m_view.size()) ? m_view[size_t(group->headerRow + 1)] : -1;
            // Data rows are noted as 0 or more, -1 is lost, and headers start at -2 to stay clear
            // of both. A header whose first row is source 7 is noted as -9, and -(-9) - 2 gives 7
            // back.
            sources.push_back(source < 0 ? -1 : -(source + 2)); // marks a header
        } else {
            sources.push_back(source);
        }
    }

    change();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int mark = sources[size_t(i)];
        int row = -1;
        if (mark >= 0) {
            row = rowOfSource(mark);
        } else if (mark <= -2) {
            const int first = rowOfSource(-mark - 2);
            // If the row still stands right under a header, the index goes to that header,
            // otherwise to the row itself. A hidden row gives -1 and so an invalid index.
            row = first > 0 && isGroupRow(first - 1) ? first - 1 : first;
        }
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool GridModel::isGroupRow(int row) const
{
    return row >= 0 && row < int(m_view.size()) && m_view[size_t(row)] < 0;
}

// -1 stands for a group header as well as for a row out of range; isGroupRow tells them apart.
int GridModel::sourceRow(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return -1;
    const int entry = m_view[size_t(row)];
    return entry < 0 ? -1 : entry;
}

int GridModel::rowOfSource(int source) const
{
    if (source < 0 || source >= int(m_viewOfSource.size()))
        return -1;
    return m_viewOfSource[size_t(source)];
}

QVariant GridModel::rawValue(int row, int column) const
{
    const int source = sourceRow(row);
    if (source < 0 || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(source, column);
}

QVariant GridModel::rawValue(int row, const QString &key) const
{
    return rawValue(row, columnOf(key));
}

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return m_columns.at(column).format(rawValue(row, column));
}

// The column number is looked up once, here, so the columns must be set before the key.
void GridModel::setKeyColumn(const QString &key)
{
    m_keyColumn = columnOf(key);
}

QVariant GridModel::rowKey(int row) const
{
    return m_keyColumn < 0 ? QVariant() : rawValue(row, m_keyColumn);
}

// Searches the stored rows one by one and stops at the first equal key. The result is a view row,
// and -1 also when the row exists but a filter hides it.
int GridModel::rowOfKey(const QVariant &key) const
{
    if (m_keyColumn < 0 || !key.isValid())
        return -1;
    for (int source = 0; source < m_rows.rowCount(); ++source) {
        if (m_rows.at(source, m_keyColumn) == key)
            return rowOfSource(source);
    }
    return -1;
}

// Unknown columns are dropped, and the first mention of a column wins: 2 ascending, 2 descending
// gives just 2 ascending. sortChanged follows once the new layout is in place.
void GridModel::sortBy(const QList<GridSortKey> &keys)
{
    QList<GridSortKey> usable;
    for (const GridSortKey &key : keys) {
        const bool known = std::any_of(
            usable.cbegin(), usable.cend(), [&key](const GridSortKey &k) { return k.column == key.column; });
        if (key.column >= 0 && key.column < m_columns.size() && !known)
            usable.append(key);
    }
    relayout([this, &usable] {
        m_sortKeys = usable;
        rebuildView();
    });
    emit sortChanged();
}

// Qt's entry point for sorting by one column; a negative column clears the sort keys.
void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        sortBy({});
    else
        sortBy({ GridSortKey { column, order } });
}

QVariant GridModel::total(int column) const
{
    return column >= 0 && column < m_totals.size() ? m_totals.at(column) : QVariant();
}

QString GridModel::totalText(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).formatTotal(total(column)) : QString();
}

bool GridModel::hasTotals() const
{
    return std::any_of(
        m_columns.cbegin(), m_columns.cend(), [](const GridColumn &c) { return c.total != GridTotal::None; });
}

// Header rows appear or vanish, so the model is reset. An unknown key leaves the list ungrouped;
// without a text function groupText writes the caption and the value.
void GridModel::setGrouping(const QString &key, GridGroupText text)
{
    const int column = columnOf(key);
    beginResetModel();
    m_groupColumn = column;
    m_groupText = std::move(text);
    rebuildView();
    endResetModel();
}

void GridModel::clearGrouping()
{
    if (m_groupColumn < 0)
        return;
    beginResetModel();
    m_groupColumn = -1;
    m_groupText = {};
    rebuildView();
    endResetModel();
}

// Undoes the numbering of rebuildView: -1 is group 0. The pointer goes into m_groups and is good
// only until the next rebuild.
const GridGroup *GridModel::groupAt(int row) const
{
    if (!isGroupRow(row))
        return nullptr;
    return &m_groups.at(-m_view[size_t(row)] - 1);
}

QString GridModel::groupText(int row) const
{
    const GridGroup *group = groupAt(row);
    if (!group)
        return QString();
    if (m_groupText)
        return m_groupText(*group);
    return m_columns.at(m_groupColumn).caption + QStringLiteral(": ") + group->valueText;
}

void GridModel::setPreviewColumn(const QString &key)
{
    m_previewColumn = columnOf(key);
    // Only a role of every row changes; a reset would lose the current row.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { PreviewRole });
}

QString GridModel::previewText(int row) const
{
    return m_previewColumn < 0 ? QString() : displayText(row, m_previewColumn);
}

// Picks view rows, group headers among them, so that work on a long list can look at `limit` rows
// instead of all.
std::vector<int> GridModel::sampleRows(int limit) const
{
    const int count = int(m_view.size());
    std::vector<int> rows;
    if (count <= limit) {
        rows.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = i;
        return rows;
    }
    // A quarter from the start, a quarter from the end, the rest spread evenly.
    const int edge = limit / 4;
    for (int i = 0; i < edge; ++i)
        rows.push_back(i);
    const int middle = limit - 2 * edge;
    // For 1000 rows and a limit of 100, edge is 25, middle 50 and step 950 / 50 = 19: rows 0 to
    // 24, then 25, 44 and on to 956, then 975 to 999. As count exceeds limit, step is above 1 and
    // no row is picked twice. The max avoids a division by zero for a limit of 0.
    const double step = double(count - 2 * edge) / double(std::max(1, middle));
    for (int i = 0; i < middle; ++i)
        rows.push_back(edge + int(i * step));
    for (int i = count - edge; i < count; ++i)
        rows.push_back(i);
    return rows;
}

// Returns a source row and ignores filters, so a filter change doesn't make the remembered answer
// stale. Kinds other than numbers and text give -1.
int GridModel::widestSourceRow(int column) const
{
    if (column < 0 || column >= m_columns.size() || m_rows.rowCount() == 0)
        return -1;
    if (m_widest.size() != size_t(m_columns.size()))
        m_widest.assign(size_t(m_columns.size()), -2);
    // A reference into the cache: assigning `widest` below also stores the answer.
    int &widest = m_widest[size_t(column)];
    if (widest != -2)
        return widest;

    widest = -1;
    const GridColumn &definition = m_columns.at(column);
    const int count = m_rows.rowCount();
    if (definition.isNumeric()) {
        // Starting below zero lets a column of zeros still name its first row. Magnitudes are
        // compared, so -1200 beats 300.
        double largest = -1.0;
        for (int r = 0; r < count; ++r) {
            const double magnitude = std::fabs(numberOf(m_rows, r, column));
            if (magnitude > largest) {
                largest = magnitude;
                widest = r;
            }
        }
    } else if (definition.kind == GridKind::Text) {
        // Starting at 0 leaves -1 for a column with only empty texts.
        int longest = 0;
        for (int r = 0; r < count; ++r) {
            const int length = textWeight(m_rows, r, column);
            if (length > longest) {
                longest = length;
                widest = r;
            }
        }
    }
    return widest;
}

// A valid parent is a cell, and cells of a table have no children.
int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_view.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    const int column = index.column();

    // A header row answers just these two roles. Even its display text is empty, so its caption
    // has to be fetched through GroupTextRole.
    if (isGroupRow(row)) {
        switch (role) {
        case RowKindRole:
            return int(GroupRow);
        case GroupTextRole:
            return groupText(row);
        default:
            return QVariant();
        }
    }

    const GridColumn &definition = m_columns.at(column);
    switch (role) {
    case Qt::DisplayRole:
        return definition.format(rawValue(row, column));
    case Qt::TextAlignmentRole:
        return int(definition.horizontalAlignment() | Qt::AlignVCenter);
    case RawRole:
        return rawValue(row, column);
    case PictureRole:
        return definition.statusPicture(rawValue(row, column));
    case RowKindRole:
        return int(DataRow);
    case PreviewRole:
        return previewText(row);
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Numbers the view rows from 1, counting group headers too.
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return section + 1;
        return QVariant();
    }
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).caption;
    case Qt::TextAlignmentRole:
        return int(m_columns.at(section).horizontalAlignment() | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// Group headers get the same flags as data rows, so they can be selected and become the current
// row.
Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
