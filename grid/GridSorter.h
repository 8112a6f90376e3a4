#pragma once

#include "grid/GridColumn.h"

#include <QList>

#include <vector>

class GridRows;

struct GridSortKey {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool operator==(const GridSortKey &other) const = default;
};

// Orders the rows of a list by the raw values of one or more columns: numbers by
// value, dates by day, yes/no as false < true, status by its code, text in
// Bulgarian alphabetical order (GridCollation). Empty values come first in
// ascending order and last in descending; rows that compare equal keep the order
// in which the list was loaded.
//
// On the first sort by a column every cell of it is turned into one number and
// kept until the rows change: its value, its day, or for text its rank among the
// column's distinct texts. Every sort, by one column or several, then compares
// numbers in arrays, never a QVariant, a formatted text or a collation key.
class GridSorter {
public:
    // Forgets every extracted key; the rows and columns must outlive the sorter's
    // use of them.
    void reset(const GridRows *rows, const QList<GridColumn> *columns);

    // Source row numbers in sorted order. No keys: the load order.
    std::vector<int> order(const QList<GridSortKey> &keys);

    // Ascending comparison of two source rows in one column.
    int compare(int column, int a, int b);

private:
    const std::vector<double> &keys(int column);
    std::vector<double> textRanks(int column);

    const GridRows *m_rows = nullptr;
    const QList<GridColumn> *m_columns = nullptr;
    std::vector<std::vector<double>> m_keys; // per column; empty until needed
    std::vector<bool> m_built;
};
