#include "store/Database.h"

#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/TextFold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {

QString fromSqlite(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

int foldedCompare(void *, int lenA, const void *a, int lenB, const void *b)
{
    const QString fa = TextFold::fold(QString::fromUtf8(static_cast<const char *>(a), lenA));
    const QString fb = TextFold::fold(QString::fromUtf8(static_cast<const char *>(b), lenB));
    return fa.compare(fb);
}

void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray folded
        = TextFold::fold(fromSqlite(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

void deleteString(void *p)
{
    delete static_cast<QString *>(p);
}

// pmatch(pattern, value): the searches' pattern match. The folded pattern is
// kept with the statement so a scan of many rows folds it once.
void patternFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto *pattern = static_cast<QString *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new QString(fromSqlite(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])));
        sqlite3_set_auxdata(ctx, 0, pattern, deleteString);
        // sqlite may have dropped it at once; read it back before use.
        pattern = static_cast<QString *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            const QString p = fromSqlite(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
            sqlite3_result_int(
                ctx, TextFold::matches(p, fromSqlite(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]))));
            return;
        }
    }
    const QString value = fromSqlite(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, TextFold::matches(*pattern, value) ? 1 : 0);
}

// fstarts(value, text) and fcontains(value, text): literal searches that fold
// letter case, for text typed at the counter (no character of it is a wildcard).
template <bool Contains> void literalSearch(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto *needle = static_cast<QString *>(sqlite3_get_auxdata(ctx, 1));
    QString local;
    if (!needle) {
        local = TextFold::fold(fromSqlite(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1])));
        sqlite3_set_auxdata(ctx, 1, new QString(local), deleteString);
        needle = &local;
    }
    const QString value = TextFold::fold(fromSqlite(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])));
    sqlite3_result_int(ctx, (Contains ? value.contains(*needle) : value.startsWith(*needle)) ? 1 : 0);
}

} // namespace

Database::~Database()
{
    close();
}

void Database::open(const QString &path, const QByteArray &key, bool create, int newPageSize)
{
    close();
    const QFileInfo info(path);
    const bool fresh = create && (!info.exists() || info.size() == 0);
    if (fresh && !info.exists()) {
        // Private before the engine writes a byte into it: the engine itself
        // would make the file readable by everyone the umask lets in.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
            throw StoreError(file.errorString());
    }
    // One thread uses a connection: no locking around every call into the engine.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // The page size cannot be read from an encrypted file: only a page that
    // decrypts and authenticates proves it. Files of earlier versions have the
    // engine's old 1 KiB pages.
    if (!openWithPageSize(path, key, flags, fresh ? newPageSize : PageSize)
        && (fresh || !openWithPageSize(path, key, flags, LegacyPageSize))) {
        throw StoreError(QStringLiteral("file is encrypted or is not a database"));
    }
    makePrivate(path);
}

bool Database::openWithPageSize(const QString &path, const QByteArray &key, int flags, int pageSize)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw StoreError(message, rc);
    }
    m_db = db;
    m_path = path;
    m_pageSize = pageSize;
    try {
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        exec(QStringLiteral("PRAGMA cipher_page_size = %1").arg(pageSize));
        // The key and the page size are only tried at the first read: prove
        // them now. Both wrong read alike, as a file that is no database.
        const int read = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (read == SQLITE_NOTADB) {
            close();
            return false;
        }
        if (read != SQLITE_OK)
            throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), read);
        // One file holds everything after every commit: the archive copies it
        // alone, so no write-ahead log beside it.
        exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        // A cache larger than the working set keeps full scans of the
        // registers fast (the default 2 MB makes them several times slower).
        exec(QStringLiteral("PRAGMA cache_size = -65536"));
        exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        registerFunctions();
    } catch (...) {
        close();
        throw;
    }
    return true;
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_pageSize = 0;
    }
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

bool Database::folderAcceptsJournal() const
{
    if (!m_db)
        return false;
    // Asked by making a file, as the engine will, so that read-only mounts and
    // access lists answer too, not only the mode bits.
    QTemporaryFile probe(QFileInfo(m_path).absoluteDir().filePath(QStringLiteral(".shop-write-check-XXXXXX")));
    return probe.open();
}

bool Database::makePrivate(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    const mode_t narrowed = st.st_mode & 0600;
    return (st.st_mode & 07777) == narrowed || ::chmod(name.constData(), narrowed) == 0;
}

void Database::registerFunctions()
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_collation_v2(m_db, Schema::NoCaseCollation, SQLITE_UTF8, nullptr, foldedCompare, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(m_db, "fold", 1, flags, nullptr, foldFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(m_db, "pmatch", 2, flags, nullptr, patternFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(
               m_db, "fstarts", 2, flags, nullptr, literalSearch<false>, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(
               m_db, "fcontains", 2, flags, nullptr, literalSearch<true>, nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

Statement Database::prepare(const QString &sql) const
{
    if (!m_db)
        throw StoreError(QStringLiteral("The database is not open"));
    return Statement(m_db, sql);
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    prepare(sql).bindAll(params).exec();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params) const
{
    Statement st = prepare(sql);
    st.bindAll(params);
    return st.step() ? st.value(0) : QVariant();
}

qlonglong Database::insert(const QString &table, const Values &values)
{
    QStringList names, marks;
    QVariantList params;
    for (const auto &[name, value] : values) {
        names << quoted(name);
        marks << QStringLiteral("?");
        params << (value.typeId() == QMetaType::QString ? QVariant(Schema::fitToWidth(table, name, value.toString()))
                                                        : value);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    qlonglong rowid = 0;
    guardedWrite(table, values, [&] {
        exec(sql, params);
        rowid = sqlite3_last_insert_rowid(m_db);
    });
    return rowid;
}

int Database::update(const QString &table, const Values &values, const QString &where, const QVariantList &params)
{
    QStringList sets;
    QVariantList all;
    for (const auto &[name, value] : values) {
        sets << quoted(name) + QStringLiteral(" = ?");
        all << (value.typeId() == QMetaType::QString ? QVariant(Schema::fitToWidth(table, name, value.toString()))
                                                     : value);
    }
    all << params;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoted(table), sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    int changed = 0;
    guardedWrite(table, values, [&] {
        exec(sql, all);
        changed = sqlite3_changes(m_db);
    });
    return changed;
}

void Database::guardedWrite(const QString &table, const Values &values, const std::function<void()> &write)
{
    QList<QPair<QString, QString>> unique; // field, text as stored
    for (const auto &[name, value] : values) {
        const Schema::Field *f = Schema::field(table, name);
        if (f && f->uniqueNoCase && !value.isNull())
            unique.append({ f->name, Schema::fitToWidth(table, name, value.toString()) });
    }
    if (unique.isEmpty()) {
        write();
        return;
    }
    // Unique whatever the letter case, Cyrillic included. The engine can only
    // fold ASCII, and an index on a function of the program's own would leave
    // the file unreadable to the standard tools: the rule is kept here, the
    // write and its check in one savepoint so a refused write leaves nothing.
    exec(QStringLiteral("SAVEPOINT unique_write"));
    try {
        write();
        for (const auto &[field, text] : unique) {
            const qlonglong same = scalar(
                QStringLiteral("SELECT count(*) FROM %1 WHERE fold(%2) = fold(?)").arg(quoted(table), quoted(field)),
                { text })
                                       .toLongLong();
            if (same > 1)
                throw StoreError(QStringLiteral("UNIQUE constraint failed: %1.%2").arg(table, field));
        }
    } catch (...) {
        exec(QStringLiteral("ROLLBACK TO unique_write"));
        exec(QStringLiteral("RELEASE unique_write"));
        throw;
    }
    exec(QStringLiteral("RELEASE unique_write"));
}

void Database::begin()
{
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool Database::hasTable(const QString &table) const
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = upper(?)"),
               { table })
               .toLongLong()
        > 0;
}

QStringList Database::fields(const QString &table) const
{
    QStringList names;
    // The engine is older than the table-valued pragma functions, so the
    // name goes into the text, quoted as an identifier.
    Statement st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (st.step())
        names << st.text(1);
    return names;
}

bool Database::hasField(const QString &table, const QString &field, Qt::CaseSensitivity cs) const
{
    return fields(table).contains(field, cs);
}

bool Database::hasIndex(const QString &table, const QString &index) const
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                 "AND tbl_name = ? COLLATE NOCASE AND name = ? COLLATE NOCASE"),
               { table, index })
               .toLongLong()
        > 0;
}

bool Database::compactIfWorthwhile()
{
    const qlonglong pages = scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qlonglong freePages = scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    if (pages <= 0 || freePages * 10 < pages)
        return false;
    exec(QStringLiteral("VACUUM"));
    return true;
}

qlonglong Database::totalChanges() const
{
    return m_db ? sqlite3_total_changes(m_db) : 0;
}

QString Database::quoted(const QString &identifier)
{
    // Back-quotes, not double quotes: the engine reads a double-quoted name
    // that matches no column as a string literal, which would turn a missing
    // field into its own name instead of an error.
    QString q = identifier;
    q.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}
