/*
 * Prepares one INSERT for a chosen table and field list, then binds and runs it again for each
 * row. The constructor looks up each field's width in the schema, and write() uses those widths to
 * shorten long text, so names, widths and values must keep the same order.
 */
#include "bench/RowWriter.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

namespace {

QString insertSql(const QString &table, const QStringList &fields)
{
    QStringList names;
    QStringList marks;
    for (const QString &f : fields) {
        names << Database::quoted(f);
        marks << QStringLiteral("?");
    }
    // One call with three arguments fills all places at once, so a "%1" inside a name would not be
    // replaced again.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(Database::quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

RowWriter::RowWriter(Database &db, const QString &table, const QStringList &fields)
    : m_table(table)
    , m_fields(fields)
    , m_insert(db.prepare(insertSql(table, fields)))
{
    for (const QString &f : fields) {
        const Schema::Field *field = Schema::field(table, f);
        // An unknown name stops the work here, before any row is written.
        if (!field)
            throw StoreError(QStringLiteral("No field %1 in %2").arg(f, table));
        m_widths << (field->type == Schema::Type::Text ? field->width : 0);
    }
}

void RowWriter::write(const QVariantList &values)
{
    // Checked before anything is bound, so no row is written from a list of the wrong length.
    if (values.size() != m_fields.size())
        throw StoreError(
            QStringLiteral("%1 values for %2 fields of %3").arg(values.size()).arg(m_fields.size()).arg(m_table));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Only strings that are too long go through fitToWidth().
        if (m_widths.at(i) > 0 && v.typeId() == QMetaType::QString && v.toString().size() > m_widths.at(i))
            m_insert.bind(i + 1, Schema::fitToWidth(m_table, m_fields.at(i), v.toString()));
        else
            m_insert.bind(i + 1, v);
    }
    m_insert.exec();
    // Makes the statement ready for the next row's values.
    m_insert.reset();
    ++m_written;
}
