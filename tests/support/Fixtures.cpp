/*
 * Gives tests real files to work on: emptied folders, whole-file reads and writes, hashes, and
 * databases. makeDatabase() copies a file that prepared() builds once per key, while sqlcipher()
 * feeds a script to the command-line tool, so that a file can be examined without the Database
 * class.
 */
#include "Fixtures.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace Fixtures {

QString sqlcipher(const QString &file, const QByteArray &key, const QString &script, QString *errors, int pageSize)
{
    QProcess process;
    process.start(QStringLiteral("sqlcipher"), { QStringLiteral("-batch"), file });
    QByteArray input;
    // The key has to come before the page size and the script, since SQLCipher needs it before the
    // file is first read. A quote in it is doubled: a'b is sent as 'a''b'.
    if (!key.isEmpty())
        input += "PRAGMA key = '" + QByteArray(key).replace("'", "''") + "';\n";
    if (!key.isEmpty() && pageSize > 0)
        input += "PRAGMA cipher_page_size = " + QByteArray::number(pageSize) + ";\n";
    input += script.toUtf8() + "\n";
    process.write(input);
    // The tool reads until its input ends; left open, it would keep waiting until the 30 seconds
    // run out.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

namespace {

// One database with the schema per key, made the first time a test asks for it.
// Creating it costs a keyed open and the whole schema; a copy costs a file copy.
QString prepared(const QByteArray &key)
{
    static QTemporaryDir folder;
    static QHash<QByteArray, QString> made;
    auto it = made.constFind(key);
    if (it != made.constEnd())
        return *it;
    // Numbered by the keys made so far: prepared-0.mdb, then prepared-1.mdb.
    const QString path = folder.filePath(QStringLiteral("prepared-%1.mdb").arg(made.size()));
    Database db;
    db.open(path, key, true);
    Schema::create(db);
    // Closed before the path is remembered, so that copies are taken from a finished file.
    db.close();
    made.insert(key, path);
    return path;
}

} // namespace

QString makeDatabase(const QString &folder, const QByteArray &key, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // QFile::copy() does not overwrite and would fail on an existing file.
    QFile::remove(path);
    if (!QFile::copy(prepared(key), path))
        qFatal("cannot copy the prepared database to %s", qPrintable(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, an empty file a normal 32-byte hash.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString freshFolder(const QString &parent, const QString &name)
{
    const QString path = QDir(parent).filePath(name) + QLatin1Char('/');
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

} // namespace Fixtures
