#pragma once

#include "store/Statement.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct sqlite3;

// The program's one encrypted database file. A thin owner of the SQLCipher
// connection: keyed open, parameterised statements, transactions, and the
// text functions that fold Cyrillic as well as Latin letters.
class Database {
public:
    using Values = QList<QPair<QString, QVariant>>;

    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Cipher page size of new files. Files made before it have 1 KiB pages and
    // keep them: the page size is part of the encryption, so it stays the file's own.
    static constexpr int PageSize = 4096;
    static constexpr int LegacyPageSize = 1024;

    // Opens an existing file (create = false) or makes a new one, keys it and
    // proves the key by reading the catalogue: a wrong key or a file that is
    // no database throws StoreError here rather than at some later read. An
    // existing file is tried with PageSize, then with LegacyPageSize; a new one
    // gets `newPageSize`. The file is kept private to its owner (mode 0600 or
    // narrower).
    void open(const QString &path, const QByteArray &key, bool create = false, int newPageSize = PageSize);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // The cipher page size the open file was read with.
    int pageSize() const { return m_pageSize; }
    // The engine opened the file for reading only (the file refuses writes).
    bool isReadOnly() const;
    // Whether a new file can be made beside the database: every write makes
    // its journal there first, so a folder that refuses one refuses every save.
    bool folderAcceptsJournal() const;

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
    // returns whether it ran. Throws StoreError when it cannot run (another
    // program reading the file); the file is then as it was.
    bool compactIfWorthwhile();

    qlonglong totalChanges() const;

    static QString quoted(const QString &identifier);

    // Narrows the permissions of a database file to its owner (mode 0600 at
    // most) without granting anything it lacked. False when it cannot.
    static bool makePrivate(const QString &file);

private:
    // False when the file does not read as a database with this page size
    // (or this key); throws on any other failure.
    bool openWithPageSize(const QString &path, const QByteArray &key, int flags, int pageSize);
    void registerFunctions();
    // Runs `write` of `values` into `table`; refuses it (StoreError, nothing
    // written) when it leaves two rows whose unique-without-case fields fold to
    // the same text.
    void guardedWrite(const QString &table, const Values &values, const std::function<void()> &write);

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_pageSize = 0;
};
