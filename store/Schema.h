#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The one definition of the database: every table the program uses, its
// fields, their types and text widths, keys and indexes. A new database is
// created from it, and every write cuts text to the widths given here.
namespace Schema {

enum class Type {
    Counter, // assigned by the database, increasing, never reused
    Long,
    Short,
    Double,
    Single,
    Bool, // 0 / 1
    Date, // "YYYY-MM-DD"
    Time, // "HH:MM:SS"
    Text, // at most `width` characters
    Memo,
};

struct Field {
    QString name;
    Type type;
    int width = 0; // Text only
    bool required = false;
    bool primaryKey = false;
    bool uniqueNoCase = false; // refused twice whatever the letter case (kept by Database::insert/update)
};

// An index over several fields, or over the rows of one condition only.
struct Index {
    QString name;
    QStringList fields;
    QString where {}; // empty: every row
    bool unique = false; // refuses a second row with the same values
};

struct Table {
    QString name;
    QList<Field> fields;
    QStringList indexedFields; // plain indexes for lookups, named table_field
    QList<Index> indexes {};
};

const QList<Table> &tables();

// Lookups ignore letter case, as the program writes one field several ways.
const Table *table(const QString &name);
const Field *field(const QString &table, const QString &field);

// The column declaration of a field, as used in CREATE TABLE and ALTER TABLE.
QString declaration(const Field &field);

// Text cut to the field's width (in characters); other fields unchanged.
QString fitToWidth(const QString &table, const QString &field, const QString &text);

// Creates every table and index and the initial rows in an empty database.
void create(Database &db);

// The statement that makes `index` on `table`.
QString createIndexSql(const QString &table, const Index &index);

// The folded (case-insensitive) collation the store registers on every
// connection; used by lookups.
inline constexpr const char *NoCaseCollation = "BGNOCASE";

} // namespace Schema
