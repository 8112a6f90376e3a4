#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement. Values are always bound, never spliced into the SQL
// text. QDate binds as "YYYY-MM-DD", QTime as "HH:MM:SS", bool as 0/1 and a null
// QVariant as NULL.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Positions start at 1, as in SQL text.
    Statement &bind(int position, const QVariant &value);
    Statement &bindAll(const QVariantList &values);

    // Advances to the next row; false when there is none (or the statement
    // was not a query). Throws StoreError on failure.
    bool step();
    // Runs a statement that returns no rows.
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // INTEGER reads as qlonglong, REAL as double, TEXT as QString, NULL as an
    // invalid QVariant.
    QVariant value(int column) const;
    QString text(int column) const;
    qlonglong integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    // A date column ("YYYY-MM-DD") read straight into a QDate; null when the
    // column is empty or holds no such date.
    QDate date(int column) const;

    // A column of the current row as the engine holds it, for a caller that
    // converts many values itself rather than through a QVariant each. Only the
    // member of its type is set; a TEXT value's bytes are UTF-8 and valid until
    // the next step.
    enum class Type { Integer, Real, Text, Blob, Null };
    struct Raw {
        Type type = Type::Null;
        qlonglong integer = 0;
        double real = 0.0;
        QByteArrayView utf8;
    };
    Raw raw(int column) const;
    // ISO text "YYYY-MM-DD" as date() reads it.
    static QDate dateOf(QByteArrayView iso);

private:
    void check(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};
