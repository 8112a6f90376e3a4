#pragma once

#include "store/Statement.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

// The program's one encrypted database file. A thin owner of the SQLCipher
// connection: keyed open, parameterised statements, transactions, and the
// text functions that fold Cyrillic as well as Latin letters.
class Database
{
public:
    using Values = QList<QPair<QString, QVariant>>;

    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file (create = false) or makes a new one, keys it and
    // proves the key by reading the catalogue: a wrong key or a file that is
    // no database throws StoreError here rather than at some later read.
    void open(const QString &path, const QByteArray &key, bool create = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    Statement prepare(const QString &sql) const;
    void exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;

    // Appends a row; text is cut to the field widths of the schema. Returns the
    // new row's rowid.
    qlonglong insert(const QString &table, const Values &values);
    // Changes the rows chosen by `where` (SQL with ? placeholders, filled from
    // `params`); text is cut as for insert. Returns the number of rows changed.
    int update(const QString &table, const Values &values, const QString &where, const QVariantList &params);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    bool hasTable(const QString &table) const;
    // Field names exactly as the table spells them.
    QStringList fields(const QString &table) const;
    bool hasField(const QString &table, const QString &field, Qt::CaseSensitivity cs) const;
    bool hasIndex(const QString &table, const QString &index) const;

    // Reclaims free space when there is enough of it to be worth the time;
    // returns whether it ran.
    bool compactIfWorthwhile();

    qlonglong totalChanges() const;

    static QString quoted(const QString &identifier);

private:
    void registerFunctions();

    sqlite3 *m_db = nullptr;
    QString m_path;
};
