#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

class Database;

// Small helpers shared by tests that work on real database files.
namespace Fixtures {

// Runs the independent `sqlcipher` command-line tool on `file` with `script`
// (after keying it with `key` and setting the cipher page size `pageSize`,
// when not empty and not 0; the tool's own default is 1 KiB) and returns what
// it printed on standard output; standard error goes to `errors` when given.
QString sqlcipher(
    const QString &file, const QByteArray &key, const QString &script, QString *errors = nullptr, int pageSize = 4096);

// A new database file with the program's schema, in `folder`: a copy of one made
// once per key and test program, so every case still has a file of its own.
QString makeDatabase(const QString &folder, const QByteArray &key, const QString &name = QStringLiteral("shop.mdb"));

QByteArray fileHash(const QString &path);

// `parent`/`name`/, emptied or made anew, with its trailing separator.
QString freshFolder(const QString &parent, const QString &name);

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes `bytes` as the whole file and, when given, sets its permissions.
bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {});

} // namespace Fixtures
