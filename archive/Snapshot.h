#pragma once

#include "archive/ArchiveFailure.h"
#include "archive/FileIdentity.h"

#include <QByteArray>
#include <QString>

class Database;

// A consistent copy of the open database for the automatic archives. The
// copy is made while this connection holds a read transaction, so no writer
// (of this program or another) can commit half-way through the bytes; the
// copy is then proven to open with the key. It lives in a private folder of
// its own under the working folder, named with this process's id so that a
// later run can tell it from a live one when a kill leaves it behind, and goes
// with this object.
class Snapshot {
public:
    enum class Outcome {
        Taken,
        Busy, // this connection is inside a transaction: its writes are not finished
        Failed,
    };

    Snapshot() = default;
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    Outcome take(Database &db, const QByteArray &key, const QString &workFolder);

    // The copy, named and dated as the original.
    const FileIdentity &file() const { return m_file; }
    QString error() const { return m_error; }
    // Why it failed, in the operator's words.
    ArchiveFailure failure() const { return m_failure; }

private:
    void discard();

    QString m_folder;
    FileIdentity m_file;
    QString m_error;
    ArchiveFailure m_failure;
};
