#pragma once

#include <QtGlobal>

class Database;

// The mark of the last invoice number issued, kept in the database itself so
// that it travels with the file into every archive and survives a lost
// settings file. The mark only goes up.
namespace FactIssuedTable {

// Makes the table in a file of an earlier version; a file that has it is only read.
void ensure(Database &db);

// The mark, 0 when none was kept (or the file has no table yet).
qlonglong read(const Database &db);

// Raises the mark to `number` when it is lower and reads it back; throws
// StoreError when the database does not keep it.
void raise(Database &db, qlonglong number);

} // namespace FactIssuedTable
