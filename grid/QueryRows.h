#pragma once

#include "grid/GridRows.h"
#include "store/Statement.h"

#include <QList>

// A register's select read into the rows of its list. Each value goes straight
// from the engine's bytes into the rows, never through a QVariant: a full
// register is over a million cells. The registers share this reading so their
// lists hold the same values the same way.
namespace QueryRows {

enum class As {
    Value, // as the engine holds it: integer, real, text (an empty text stays a non-null one), bytes
    Date, // ISO text "YYYY-MM-DD" as a date; anything else stays empty
};

// Column `source` of the statement's current row, whose raw value is `value`,
// into cell (row, column).
void put(GridRows &rows, int row, int column, const Statement &st, int source, const Statement::Raw &value,
    As as = As::Value);

// Every row `st` gives, its columns in order; `dates` are the columns read as dates.
GridRows read(Statement &st, int columnCount, const QList<int> &dates = {});

} // namespace QueryRows
