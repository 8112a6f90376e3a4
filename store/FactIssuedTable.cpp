/*
 * Keeps the highest issued number in a single row, the one with id 1. raise asks read for the
 * current mark, writes only a higher number, then reads again to prove it. It does not make the
 * table itself, so ensure has to come first.
 */
#include "store/FactIssuedTable.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <algorithm>

namespace FactIssuedTable {

namespace {

const QString Table = QStringLiteral("FactIssued");
constexpr int RowId = 1;

} // namespace

void ensure(Database &db)
{
    if (db.hasTable(Table))
        return;
    const Schema::Table *t = Schema::table(Table);
    QStringList columns;
    for (const Schema::Field &f : t->fields)
        columns << Schema::declaration(f);
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Database::quoted(Table), columns.join(QStringLiteral(", "))));
}

qlonglong read(const Database &db)
{
    if (!db.hasTable(Table))
        return 0;
    // max() returns a row even from an empty table, holding NULL, which counts as 0 here.
    const QVariant mark = db.scalar(QStringLiteral("SELECT max(idFact) FROM FactIssued"));
    return mark.isNull() ? 0 : std::max<qlonglong>(0, mark.toLongLong());
}

void raise(Database &db, qlonglong number)
{
    if (number <= 0 || number <= read(db))
        return;
    // No row changed means the mark's row does not exist yet, so it is inserted.
    if (db.update(Table, { { QStringLiteral("idFact"), number } }, QStringLiteral("id = ?"), { RowId }) == 0)
        db.insert(Table, { { QStringLiteral("id"), RowId }, { QStringLiteral("idFact"), number } });
    // A trigger or a damaged file may swallow the write without an error.
    if (read(db) < number)
        throw StoreError(QStringLiteral("The mark of invoice number %1 was not kept").arg(number));
}

} // namespace FactIssuedTable
