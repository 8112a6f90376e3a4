#include "Fixtures.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace Fixtures {

QString sqlcipher(const QString &file, const QByteArray &key, const QString &script, QString *errors, int pageSize)
{
    QProcess process;
    process.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), file});
    QByteArray input;
    if (!key.isEmpty())
        input += "PRAGMA key = '" + QByteArray(key).replace("'", "''") + "';\n";
    if (!key.isEmpty() && pageSize > 0)
        input += "PRAGMA cipher_page_size = " + QByteArray::number(pageSize) + ";\n";
    input += script.toUtf8() + "\n";
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString makeDatabase(const QString &folder, const QByteArray &key, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    Database db;
    db.open(path, key, true);
    Schema::create(db);
    db.close();
    return path;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

} // namespace Fixtures
