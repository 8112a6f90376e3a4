/*
 * Adds rows at the end of the flat cell block; both appends copy over the front of a null row from
 * appendRow().
 */
#include "common/GridRows.h"

#include <algorithm>

void GridRows::append(std::initializer_list<QVariant> cells)
{
    QVariant *row = appendRow();
    const size_t count = std::min(cells.size(), size_t(m_columns));
    std::copy_n(cells.begin(), count, row);
}

void GridRows::append(const QVariantList &cells)
{
    QVariant *row = appendRow();
    const size_t count = std::min(size_t(cells.size()), size_t(m_columns));
    std::copy_n(cells.cbegin(), count, row);
}

QVariant *GridRows::appendRow()
{
    const size_t start = m_cells.size();
    m_cells.resize(start + size_t(m_columns));
    // Taken after the resize, which may have moved the block.
    return m_cells.data() + start;
}
