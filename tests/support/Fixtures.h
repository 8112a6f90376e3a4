#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// Small helpers shared by tests that work on real database files.
namespace Fixtures {

// Runs the independent `sqlcipher` command-line tool on `file` with `script`
// (after keying it with `key`, when not empty) and returns what it printed on
// standard output; standard error goes to `errors` when given.
QString sqlcipher(const QString &file, const QByteArray &key, const QString &script, QString *errors = nullptr);

// A new database file with the program's schema, made in `folder`.
QString makeDatabase(const QString &folder, const QByteArray &key, const QString &name = QStringLiteral("shop.mdb"));

QByteArray fileHash(const QString &path);

} // namespace Fixtures
