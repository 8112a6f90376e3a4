/*
 * Copies a statement's result into GridRows cell by cell: read steps through the statement, adds
 * one row per step and lets put choose the setter by the value's storage type, or read it as a
 * date in the marked columns.
 */
#include "grid/QueryRows.h"

namespace QueryRows {

void put(GridRows &rows, int row, int column, const Statement &st, int source, const Statement::Raw &value, As as)
{
    if (as == As::Date) {
        if (value.type == Statement::Type::Text) {
            const QDate d = Statement::dateOf(value.utf8);
            if (d.isValid())
                rows.setDate(row, column, d);
        }
        return;
    }
    switch (value.type) {
    case Statement::Type::Integer:
        rows.setInteger(row, column, value.integer);
        break;
    case Statement::Type::Real:
        rows.setReal(row, column, value.real);
        break;
    case Statement::Type::Text:
        // Text with no bytes behind it goes in as an empty string, so setUtf8 gets no null
        // pointer.
        if (value.utf8.isNull())
            rows.set(row, column, QString());
        else
            rows.setUtf8(row, column, value.utf8.data(), value.utf8.size());
        break;
    case Statement::Type::Blob:
        rows.set(row, column, st.value(source));
        break;
    case Statement::Type::Null:
        break;
    }
}

GridRows read(Statement &st, int columnCount, const QList<int> &dates)
{
    // Entries of dates index this vector directly, so each must lie in 0 to columnCount - 1.
    std::vector<As> as(size_t(columnCount), As::Value);
    for (int c : dates)
        as[size_t(c)] = As::Date;
    GridRows rows(columnCount);
    while (st.step()) {
        const int row = rows.addRow();
        for (int c = 0; c < columnCount; ++c)
            put(rows, row, c, st, c, st.raw(c), as[size_t(c)]);
    }
    return rows;
}

} // namespace QueryRows
