#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One file as the archive's identity list records it.
struct FileIdentity {
    QString name; // the name in the archive
    QString source; // the file whose bytes are archived
    QString originalPath; // where the file lives in the data folder
    QDateTime modified;
    qint64 size = -1;
    QByteArray sha256; // empty until read

    // The identity of `path` as it is now, without its hash.
    static FileIdentity of(const QString &path);

    // Reads the file once for its size and SHA-256; false when it cannot be read.
    bool hash(QString *error = nullptr);

    // Copies `from` into the new file `to` (mode 0600; it must not exist),
    // hashing the bytes on the way. Fills size and sha256 of `identity`.
    static bool copy(const QString &from, const QString &to, FileIdentity &identity, QString *error = nullptr);

    // The line of the identity list: name, SHA-256, size, modification time (UTC)
    // and the original path, separated by tabs.
    QString manifestLine() const;
};
