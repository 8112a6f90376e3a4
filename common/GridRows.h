#pragma once

#include <QVariant>
#include <QVariantList>

#include <initializer_list>
#include <vector>

// The raw values of a list, one QVariant per cell, in the order of the grid's
// column definitions. Kept in one flat block rather than a list of lists: a
// register of a hundred thousand rows is then a single allocation, and the model
// takes it over without copying.
class GridRows
{
public:
    explicit GridRows(int columnCount = 0) : m_columns(columnCount < 0 ? 0 : columnCount) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_columns == 0 ? 0 : int(m_cells.size() / size_t(m_columns)); }
    bool isEmpty() const { return m_cells.empty(); }

    void reserve(int rows) { m_cells.reserve(size_t(rows) * size_t(m_columns)); }

    // Missing cells stay null; cells beyond the column count are dropped.
    void append(std::initializer_list<QVariant> cells);
    void append(const QVariantList &cells);
    // A new row of null cells to be filled in place; valid until the next append.
    QVariant *appendRow();

    const QVariant &at(int row, int column) const
    {
        return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    }
    QVariant &at(int row, int column) { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }

private:
    int m_columns;
    std::vector<QVariant> m_cells;
};
