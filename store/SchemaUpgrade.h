#pragma once

#include <QList>
#include <QStringList>

class Database;

// Brings a database made by an earlier version of the program up to date.
// Each step checks for itself whether it is needed, so an up-to-date file is
// left untouched. The whole upgrade runs in one transaction: a failure in a step that matters
// throws StoreError and leaves the file exactly as it was.
namespace SchemaUpgrade {

void run(Database &db);

// The tables the upgrade makes when a file lacks them: a file of an earlier
// version may be without these and still be the shop's database.
const QStringList &tablesItAdds();

// Invoice numbers stored more than once, in ascending order. A file that holds
// any opens without the unique index on the numbers; the operator is told which.
QList<qlonglong> duplicateInvoiceNumbers(const Database &db);

} // namespace SchemaUpgrade
