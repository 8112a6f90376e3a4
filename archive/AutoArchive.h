#pragma once

#include "archive/ArchiveWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Database;
class SettingsStore;

// The archives made without asking: on exit into "AutoArchive.srv" (the one
// before it kept as "backup of AutoArchive.srv"), by the timer under the date
// and time, and before a data reset under "преди нулиране " and the date and
// time (never over an earlier one). The database stays open; a consistent snapshot of it is
// archived. The outcome is recorded in the settings store for the status bar;
// the operator sees no message either way.
class AutoArchive {
public:
    enum class Mode { OnExit, OnTime, BeforeReset, BeforeRestore };
    enum class Outcome {
        Written,
        Busy, // a transaction of this program is open: nothing was done
        NoFiles,
        Failed,
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        QString path;
        QString reason; // in the operator's words, for the status bar
        QString detail; // the system's text, for the curious
        ArchiveFailure failure; // of the snapshot or the archive, for a message
    };

    struct Place {
        QString archiveFolder; // with its trailing separator
        QString workFolder; // private, for the snapshot
        QByteArray key;
        // The mark of the last invoice number in the settings; the archive's
        // manifest carries the largest of it and the database's own.
        qlonglong lastInvoice = 0;
    };

    static Result run(Mode mode, Database &db, const Place &place, const QDateTime &now, SettingsStore *record,
        const ArchiveWriter::Progress &progress = {});

    // The archive "преди възстановяване yyyy.MM.dd hh-mm.srv" of the data a
    // restore is about to replace: a snapshot when `db` is open, else the
    // files of `databasePath`'s folder as they are on disk (a database that
    // no longer opens is archived too). Written with nothing to archive (no
    // database file) and an empty path.
    static Result beforeRestore(Database &db, const Place &place, const QString &databasePath, const QDateTime &now,
        const ArchiveWriter::Progress &progress = {});
};
