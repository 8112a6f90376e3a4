/*
 * Wraps one SQLite prepared statement as an object that owns it: the constructor compiles the SQL,
 * bind() fills the parameters, step() walks the rows and the column readers look at the row step()
 * has just reached. The connection is only borrowed, so it must outlive the statement. Failures
 * from compiling, binding and stepping leave as StoreError with the engine's message and code,
 * while reading a column reports no error. To run the same statement again, call reset() first and
 * then bind anew.
 */
#include "store/Statement.h"

#include "store/StoreError.h"

#include <QDate>
#include <QTime>
#include <sqlcipher/sqlite3.h>

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    // Held in a named variable because constData() points into it for the whole prepare call.
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before any further engine call on this connection can replace it.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        // A constructor that throws gets no destructor call, so the clean-up has to happen here;
        // finalizing a null statement does nothing.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw StoreError(message, rc);
    }
}

Statement::~Statement()
{
    // Null after a move, which sqlite3_finalize accepts as a no-op. The connection is left open.
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
{
    // Leaves one owner; otherwise both destructors would finalize the same statement.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test a self-move would finalize the statement and leave the object empty.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

Statement &Statement::bind(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, position));
        return *this;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        check(sqlite3_bind_int(m_stmt, position, value.toBool() ? 1 : 0));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        check(sqlite3_bind_int64(m_stmt, position, value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(m_stmt, position, value.toDouble()));
        break;
    case QMetaType::QDate: {
        const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, since `iso` is gone at the end of this
        // block, long before step() runs. The other text and blob cases rely on it too.
        check(sqlite3_bind_text(m_stmt, position, iso.constData(), int(iso.size()), SQLITE_TRANSIENT));
        break;
    }
    case QMetaType::QTime: {
        const QByteArray iso = value.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        check(sqlite3_bind_text(m_stmt, position, iso.constData(), int(iso.size()), SQLITE_TRANSIENT));
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT));
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        check(sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        break;
    }
    }
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // The list counts from 0 and SQL parameters from 1: values.at(0) goes to position 1. A failing
    // bind throws and leaves the earlier ones bound.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Returns the failed statement to its start, so it does not stay half-run; the message was
    // taken first.
    sqlite3_reset(m_stmt);
    throw StoreError(message, rc);
}

void Statement::exec()
{
    while (step()) { }
}

void Statement::reset()
{
    // sqlite3_reset alone keeps the old bindings. Clearing them makes a parameter that is not
    // bound again read as NULL instead of the previous run's value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        // Copies the bytes, because the engine's buffer lasts only until the next step or reset.
        return QVariant(QByteArray(
            static_cast<const char *>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant(text(column));
    }
}

QString Statement::text(int column) const
{
    // Text is fetched before its length: the call may convert the value to UTF-8, and the byte
    // count must be that of the converted form. NULL gives a null QString.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qlonglong Statement::integer(int column) const
{
    // NULL reads as 0 here; isNull() tells the two apart.
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QDate Statement::date(int column) const
{
    if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
        return QDate();
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return dateOf(QByteArrayView(t, sqlite3_column_bytes(m_stmt, column)));
}

QDate Statement::dateOf(QByteArrayView iso)
{
    const char *t = iso.data();
    const qsizetype n = iso.size();
    // Parsed by hand: a register loads hundreds of thousands of these.
    auto digits = [t](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    // The length is tested first, so a short or empty view is never indexed. Whatever lacks the
    // two dashes goes to Qt's slower parser.
    if (n < 10 || t[4] != '-' || t[7] != '-')
        return QDate::fromString(t ? QString::fromUtf8(t, n) : QString(), Qt::ISODate);
    // "2026-12-10" gives 2026, 12 and 10. Characters after the tenth are ignored, a non-digit
    // makes its part -1 and the result null, and an impossible day such as 2026-02-30 gives an
    // invalid QDate.
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

Statement::Raw Statement::raw(int column) const
{
    // One look-up of the column; the value calls after it are plain reads.
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    Raw r;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        r.type = Type::Integer;
        r.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        r.type = Type::Real;
        r.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT: {
        r.type = Type::Text;
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // A view into the engine's memory, not a copy.
        if (data)
            r.utf8 = QByteArrayView(data, sqlite3_value_bytes(value));
        break;
    }
    case SQLITE_BLOB:
        // Only the type is reported; the bytes are not handed over.
        r.type = Type::Blob;
        break;
    default:
        break;
    }
    return r;
}
