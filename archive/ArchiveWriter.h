#pragma once

#include "archive/ArchiveFailure.h"
#include "archive/FileIdentity.h"

#include <QList>
#include <QString>

#include <functional>

// Writes one archive file: a zip with the comment "Service bases", the
// identity list first, then the files in the order given. The database is
// stored as it is (its encrypted pages do not compress: deflating them makes
// the archive larger and takes seconds); everything else is deflated at the
// fastest level. The archive is written beside the target under a name that
// carries this process's id (libzip adds a temporary suffix of its own while
// it writes) and renamed into place only when it is complete, so an archive is
// either whole or not there; an earlier file of the same name stays until
// then, and what a kill leaves behind is known to be abandoned.
class ArchiveWriter {
public:
    // The name of the file being written and the percentage of the whole.
    using Progress = std::function<void(const QString &name, int percent)>;

    struct Result {
        bool written = false;
        // 100 - compressed * 100 / uncompressed, whole numbers.
        int compressionPercent = 0;
        qint64 uncompressedBytes = 0;
        qint64 compressedBytes = 0;
        QString error; // libzip's or the file system's text, for the record
        ArchiveFailure failure; // why, in the operator's words
    };

    // Files without a hash are read for it first. `lastInvoice`, when above
    // 0, is the last invoice number issued when the archive was made.
    static Result write(
        const QString &target, QList<FileIdentity> files, const Progress &progress = {}, qlonglong lastInvoice = 0);

    // The identity list as stored in the archive: the title, a line per
    // file, then, when there is one, the line of the last invoice number
    // issued. That line has two fields where a file's has five, so it is
    // never taken for a file, and an archive without it still restores.
    static QByteArray manifest(const QList<FileIdentity> &files, qlonglong lastInvoice = 0);
    // The last invoice number a manifest names, 0 when it names none (an
    // archive of an earlier version).
    static qlonglong lastInvoiceIn(const QByteArray &manifest);

    // Whether an entry of this name is stored rather than deflated.
    static bool storedAsIs(const QString &name);
};
