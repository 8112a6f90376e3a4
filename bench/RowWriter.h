#pragma once

#include "store/Statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Appends many rows to one table through a single prepared statement.
// Database::insert builds and prepares its SQL for every row, which would make
// a hundred thousand orders take minutes instead of seconds; the text is cut
// to the schema's widths here just as insert does.
class RowWriter {
public:
    RowWriter(Database &db, const QString &table, const QStringList &fields);

    // One value per field, in the order given to the constructor.
    void write(const QVariantList &values);
    int written() const { return m_written; }

private:
    QString m_table;
    QStringList m_fields;
    QList<int> m_widths; // 0: not a text field
    Statement m_insert;
    int m_written = 0;
};
