#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "grid/GridSorter.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <functional>
#include <vector>

// A group of rows with the same value in the grouping column, with the sums of
// its numeric columns: what a group header row shows.
struct GridGroup {
    QVariant value; // the raw value shared by the group's rows
    QString valueText; // that value as its column shows it
    int headerRow = 0; // the view row of the group header
    int rowCount = 0; // data rows in the group
    QHash<QString, double> sums; // by column key, for every Integer and Money column

    double sum(const QString &key) const { return sums.value(key); }
};

using GridGroupText = std::function<QString(const GridGroup &)>;

// The rows of a list as the grid shows them: the raw values stay as they came
// (QVariant per cell) and every role is computed from them on demand, so a list of
// a hundred thousand rows costs one move of its cells to load and nothing to
// format until a row is painted. Sorting reorders a permutation of row numbers
// (GridSorter), grouping inserts group header rows into it, and the footer totals
// are kept for the whole list; none of them depend on a widget.
//
// Rows are addressed two ways: the view row (what QModelIndex::row() is, group
// headers included) and the source row (the position in the loaded GridRows).
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        RawRole = Qt::UserRole + 1, // the cell's raw value
        PictureRole, // a status column's picture (QIcon, QPixmap or path)
        RowKindRole, // DataRow or GroupRow
        PreviewRole, // the preview line under the row; empty when none
        GroupTextRole // a group header row's text
    };
    enum RowKind { DataRow = 0, GroupRow = 1 };

    explicit GridModel(QObject *parent = nullptr);

    // Replaces the columns; the rows, sorting, grouping, key and preview go with
    // them.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnOf(const QString &key) const; // -1 when no column has that key

    // Replaces every row at once, keeping the sort order and grouping. `rows` must
    // have the cells of setColumns() in that order; a different width is padded
    // or cut. The cells stay as given: a date may be a QDate or ISO text, and is
    // read as a date only where it is shown, sorted or exported (parsing a whole
    // register's dates up front would cost more than loading it).
    void setRows(GridRows rows);
    void clear();
    const GridRows &rows() const { return m_rows; }
    // Puts row `fromRow` of `from` in place of the loaded row `sourceRow` (one
    // record changed under the list): totals, groups and sort follow, and the
    // current row stays current.
    void setRowValues(int sourceRow, const GridRows &from, int fromRow);

    int dataRowCount() const { return m_rows.rowCount(); }
    bool isGroupRow(int row) const;
    int sourceRow(int row) const; // -1 for a group header
    int rowOfSource(int source) const; // -1 when out of range

    QVariant rawValue(int row, int column) const; // null for a group header
    QVariant rawValue(int row, const QString &key) const;
    QString displayText(int row, int column) const;

    // The column whose value identifies a row (idPor, FactNo...).
    void setKeyColumn(const QString &key);
    int keyColumn() const { return m_keyColumn; }
    QVariant rowKey(int row) const;
    int rowOfKey(const QVariant &key) const; // -1 when not listed

    // Sorting by raw values; an empty list restores the load order. Column numbers
    // out of range are ignored.
    void sortBy(const QList<GridSortKey> &keys);
    const QList<GridSortKey> &sortKeys() const { return m_sortKeys; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The footer: a double for Sum columns, an int for Count columns, invalid for
    // the others. Always over every data row, whatever the order.
    QVariant total(int column) const;
    QString totalText(int column) const;
    bool hasTotals() const;

    // Column filters: a filtered column shows only the rows whose raw value is
    // one of the chosen ones, and the filters of several columns all hold. The
    // totals and the groups are those of the shown rows. New rows keep the
    // filters; new columns drop them.
    void setColumnFilter(int column, const QVariantList &values); // empty: no filter on it
    QVariantList columnFilter(int column) const;
    void clearFilters();
    bool isFiltered() const { return !m_filters.empty(); }
    int shownDataRowCount() const; // the data rows the filters let through
    // The raw values of a column over the loaded rows, each once, in the order
    // of their texts: what a filter offers. Empty values are left out.
    QVariantList distinctValues(int column) const;

    // Totals kept apart for each value of the column `key` (the currency of each
    // row): the footer then has one line per value, in the order the values first
    // come in the loaded rows, and `after` gives the text after every total of a
    // line from its value (" €"). Without it, or on an empty list, there is one
    // line, the totals above. An empty key ends the split.
    void setTotalsSplit(const QString &key, std::function<QString(const QVariant &value)> after);
    // The same with the lines in ascending order of their values, and `label`
    // naming each line in the footer cells of the columns without a total of
    // their own: given the line's value and a column's key, the text of that
    // cell (empty: none). The split column itself may then be one never shown.
    using TotalsLabel = std::function<QString(const QVariant &value, const QString &column)>;
    void setTotalsSplit(const QString &key, std::function<QString(const QVariant &value)> after, TotalsLabel label);
    int totalLineCount() const { return int(m_totalLines.size()); }
    QVariant totalLineValue(int line) const; // the split column's value; invalid without a split
    QVariant total(int column, int line) const;
    QString totalText(int column, int line) const; // the split column itself shows its value

    // Groups rows by the value of `key`, groups in ascending order of that value
    // (descending when the list is sorted so by that column), rows within a
    // group in the list's sort order. `text` makes a group header's text; by
    // default "<caption>: <value>".
    void setGrouping(const QString &key, GridGroupText text = {});
    void clearGrouping();
    int groupColumn() const { return m_groupColumn; }
    const QList<GridGroup> &groups() const { return m_groups; }
    const GridGroup *groupAt(int row) const; // null for a data row
    QString groupText(int row) const;

    // A column shown as a line of text under each row rather than as a column.
    void setPreviewColumn(const QString &key);
    int previewColumn() const { return m_previewColumn; }
    QString previewText(int row) const;

    // For fitting column widths without measuring every row: view rows spread
    // over the list (its start and end included), at most `limit` of them...
    std::vector<int> sampleRows(int limit) const;
    // ...and the source row most likely to be the widest in a column: the longest
    // text, the number of the largest magnitude; -1 when there is none.
    int widestSourceRow(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void sortChanged();

private:
    void computeTotals();
    void rebuildView();
    void relayout(const std::function<void()> &change);
    QList<GridSortKey> effectiveKeys() const;

    QList<GridColumn> m_columns;
    GridRows m_rows;
    GridSorter m_sorter;
    QList<GridSortKey> m_sortKeys;
    std::vector<int> m_view; // per view row: a source row, or -(group + 1)
    std::vector<int> m_viewOfSource; // per source row: its view row
    QList<QVariant> m_totals;
    struct TotalLine {
        QVariant value;
        QList<QVariant> totals;
    };
    std::vector<TotalLine> m_totalLines;
    bool passes(int source) const;
    std::vector<std::pair<int, QVariantList>> m_filters; // column, the values it lets through
    int m_splitColumn = -1;
    std::function<QString(const QVariant &)> m_splitAfter;
    TotalsLabel m_splitLabel; // with it the lines go in the order of their values
    mutable std::vector<int> m_widest; // -2: not computed yet

    int m_keyColumn = -1;
    int m_previewColumn = -1;
    int m_groupColumn = -1;
    GridGroupText m_groupText;
    QList<GridGroup> m_groups;
};
