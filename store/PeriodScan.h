#pragma once

#include <QDate>
#include <QString>

class Database;

// How a register reads the records of a period on an indexed date field. A
// period holding a good part of a table is read sooner in one pass over the
// table than through the field's index, a look-up for each record (and the
// index's pages competing with the table's for the cache); a short one the
// other way round.
namespace PeriodScan {

// Whether the records of `table` whose `field` lies from `from` (no lower end
// when invalid) to `to` are so many that one pass over the table reads them
// sooner. Counted through the index, and only up to an eighth of the table.
bool worthAScan(const Database &db, const QString &table, const QString &field, const QDate &from, const QDate &to);

// The field as the condition names it: itself, or "+field" so that the engine
// passes its index by.
QString operand(
    const Database &db, const QString &table, const QString &field, bool indexed, const QDate &from, const QDate &to);

} // namespace PeriodScan
