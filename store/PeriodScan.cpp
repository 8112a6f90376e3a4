/*
 * Decides whether a date condition may use its index, by counting matching rows up to a limit.
 * operand() turns the answer of worthAScan() into the field name, plain or with a leading plus.
 */
#include "store/PeriodScan.h"

#include "store/Database.h"

namespace PeriodScan {

bool worthAScan(const Database &db, const QString &table, const QString &field, const QDate &from, const QDate &to)
{
    const QString name = Database::quoted(table);
    const qlonglong span
        = db.scalar(QStringLiteral("SELECT (SELECT max(id) FROM %1) - (SELECT min(id) FROM %1) + 1").arg(name))
              .toLongLong();
    // Ids 1 to 8000 give a limit of 1000; an empty table or a span under 8 gives 0, which keeps
    // the index. Gaps in the ids widen the span.
    const qlonglong limit = span / 8;
    if (limit <= 0)
        return false;
    const QString column = Database::quoted(field);
    const qlonglong inside = from.isValid()
        ? db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 >= ? AND %2 <= ? LIMIT ?)")
                        .arg(name, column),
                { from, to, limit })
              .toLongLong()
        : db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 <= ? LIMIT ?)").arg(name, column),
                { to, limit })
              .toLongLong();
    return inside >= limit;
}

QString operand(
    const Database &db, const QString &table, const QString &field, bool indexed, const QDate &from, const QDate &to)
{
    return indexed && !worthAScan(db, table, field, from, to) ? field : QLatin1Char('+') + field;
}

} // namespace PeriodScan
