#include "archive/AutoArchive.h"

#include "archive/ArchiveRules.h"
#include "archive/ArchiveStatus.h"
#include "archive/Snapshot.h"
#include "invoice/InvoiceNumbering.h"
#include "settings/Folders.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

AutoArchive::Result failed(const QString &reason, const QString &detail, const ArchiveFailure &failure)
{
    AutoArchive::Result r;
    r.outcome = AutoArchive::Outcome::Failed;
    r.reason = reason;
    r.detail = detail;
    r.failure = failure;
    return r;
}

// The archive folder, made and private; empty when it cannot be.
QString readyFolder(const AutoArchive::Place &place)
{
    const QString folder = ArchiveRules::folder(place.archiveFolder);
    if (folder.isEmpty() || !QDir().mkpath(folder) || !Folders::makePrivate(folder, false))
        return QString();
    return folder;
}

AutoArchive::Result noFolder(const AutoArchive::Place &place)
{
    return failed(QStringLiteral("няма папка за архиви"), ArchiveRules::folder(place.archiveFolder),
        ArchiveFailure(ArchiveFailure::Kind::FolderNotWritable));
}

AutoArchive::Result writtenTo(
    const QString &path, const QList<FileIdentity> &entries, const ArchiveWriter::Progress &progress, qlonglong last)
{
    const ArchiveWriter::Result written = ArchiveWriter::write(path, entries, progress, last);
    if (!written.written)
        return failed(QStringLiteral("архивът не може да се запише"), written.error, written.failure);
    AutoArchive::Result ok;
    ok.outcome = AutoArchive::Outcome::Written;
    ok.path = path;
    return ok;
}

} // namespace

AutoArchive::Result AutoArchive::run(Mode mode, Database &db, const Place &place, const QDateTime &now,
    SettingsStore *record, const ArchiveWriter::Progress &progress)
{
    Result result = [&]() -> Result {
        const QString folder = readyFolder(place);
        if (folder.isEmpty())
            return noFolder(place);

        const QStringList files = ArchiveRules::fileList(db.isOpen() ? db.path() : QString());
        if (files.isEmpty()) {
            Result none;
            none.outcome = Outcome::NoFiles;
            return none;
        }

        Snapshot snapshot;
        switch (snapshot.take(db, place.key, place.workFolder)) {
        case Snapshot::Outcome::Busy: {
            Result busy;
            busy.outcome = Outcome::Busy;
            return busy;
        }
        case Snapshot::Outcome::Failed:
            return failed(QStringLiteral("базата не може да се копира"), snapshot.error(), snapshot.failure());
        case Snapshot::Outcome::Taken:
            break;
        }

        QString path;
        switch (mode) {
        case Mode::OnExit:
            path = folder + ArchiveRules::OnExitName;
            break;
        case Mode::OnTime:
            path = folder + ArchiveRules::datedName(now);
            break;
        case Mode::BeforeReset:
            // Two resets in one minute: the second archive holds less than
            // the first, so it must not take the first one's place.
            path = folder + ArchiveRules::freeName(folder, ArchiveRules::beforeResetName(now));
            break;
        case Mode::BeforeRestore:
            // Two restores in one minute keep both generations.
            path = folder + ArchiveRules::freeName(folder, ArchiveRules::beforeRestoreName(now));
            break;
        }
        if (mode == Mode::OnExit && QFileInfo::exists(path)) {
            // A rename replaces an older backup in one step; a copy would
            // refuse to overwrite it or leave half a file.
            const QString backup = folder + ArchiveRules::OnExitBackupName;
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) != 0) {
                const int system = errno;
                return failed(QStringLiteral("предишният архив не може да се запази"),
                    QString::fromLocal8Bit(std::strerror(system)), ArchiveFailure::ofWriting(system));
            }
        }

        QList<FileIdentity> entries { snapshot.file() };
        for (qsizetype i = 1; i < files.size(); ++i)
            entries << FileIdentity::of(files.at(i));
        // Read after the snapshot: numbers only grow, so the mark may name a
        // number the copy lacks, never the other way round.
        qlonglong lastInvoice = place.lastInvoice;
        try {
            lastInvoice = std::max(lastInvoice, InvoiceNumbering::lastIssued(db, nullptr));
        } catch (const StoreError &) {
            // A database that cannot be read now still gets its archive.
        }
        return writtenTo(path, entries, progress, lastInvoice);
    }();

    if (record) {
        if (result.outcome == Outcome::Written)
            ArchiveStatus::recordSuccess(*record, now);
        else if (result.outcome == Outcome::Failed)
            ArchiveStatus::recordFailure(*record, now, result.reason);
    }
    return result;
}

AutoArchive::Result AutoArchive::beforeRestore(Database &db, const Place &place, const QString &databasePath,
    const QDateTime &now, const ArchiveWriter::Progress &progress)
{
    if (db.isOpen())
        return run(Mode::BeforeRestore, db, place, now, nullptr, progress);
    // Nothing has the file open: its bytes on disk are the whole of it.
    const QStringList files = ArchiveRules::fileList(databasePath);
    if (files.isEmpty()) {
        Result nothing;
        nothing.outcome = Outcome::Written;
        return nothing;
    }
    const QString folder = readyFolder(place);
    if (folder.isEmpty())
        return noFolder(place);
    QList<FileIdentity> entries;
    for (const QString &file : files)
        entries << FileIdentity::of(file);
    return writtenTo(folder + ArchiveRules::freeName(folder, ArchiveRules::beforeRestoreName(now)), entries, progress,
        place.lastInvoice);
}
