/*
 * Copies the open database file into a fresh folder while a read transaction keeps writers from
 * committing, then opens the copy with the key to test it. take() first drops any earlier copy,
 * and its failure paths after the folder exists discard it again. The resulting identity keeps the
 * original's name but points at the copy, so it is of use only after Taken and while this object
 * lives.
 */
#include "archive/Snapshot.h"

#include "archive/ArchiveRules.h"
#include "archive/Leftovers.h"

#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

Snapshot::~Snapshot()
{
    discard();
}

// The empty check matters: QDir of an empty path means the current folder, which would be removed
// with its contents. Clearing the name makes a second call harmless.
void Snapshot::discard()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

Snapshot::Outcome Snapshot::take(Database &db, const QByteArray &key, const QString &workFolder)
{
    discard();
    m_error.clear();
    m_failure = ArchiveFailure();
    if (!db.isOpen()) {
        m_error = QStringLiteral("the database is not open");
        m_failure = ArchiveFailure::ofReading(ArchiveRules::DatabaseName);
        return Outcome::Failed;
    }
    // SQLite does not nest BEGIN, and the rollback below would throw away the caller's unfinished
    // writes.
    if (db.inTransaction())
        return Outcome::Busy;

    QByteArray pattern = QFile::encodeName(Leftovers::snapshotPattern(workFolder));
    if (char *made = ::mkdtemp(pattern.data())) {
        m_folder = QFile::decodeName(made) + QLatin1Char('/');
    } else {
        m_failure = ArchiveFailure::ofWriting(errno);
        m_error = QStringLiteral("no folder for the snapshot in ") + workFolder;
        return Outcome::Failed;
    }

    const QString original = db.path();
    m_file = FileIdentity::of(original);
    m_file.source = m_folder + m_file.name;
    bool copied = false;
    try {
        // Reading the catalogue takes the shared lock, held to the end of
        // the transaction: until then no writer can commit into the file.
        db.exec(QStringLiteral("BEGIN DEFERRED"));
        try {
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // Read again under the lock, as a commit may have come after the identity was taken.
            m_file.modified = QFileInfo(original).lastModified();
            copied = FileIdentity::copy(original, m_file.source, m_file, &m_error);
            if (!copied) {
                // The copy goes into the working folder, which is ours: a
                // failure other than space is the database's.
                const ArchiveFailure writing = ArchiveFailure::ofWriting(errno);
                m_failure = writing.kind() == ArchiveFailure::Kind::DiskFull
                        || writing.kind() == ArchiveFailure::Kind::TooLarge
                    ? writing
                    : ArchiveFailure::ofReading(ArchiveRules::DatabaseName);
            }
        } catch (...) {
            // Ends the read before the exception leaves; otherwise the connection would stay in a
            // transaction and hold up writers.
            db.rollback();
            throw;
        }
        db.rollback(); // nothing was written: ending the read is all it does
    } catch (const StoreError &e) {
        m_error = e.message();
        m_failure = ArchiveFailure::ofReading(ArchiveRules::DatabaseName);
        discard();
        return Outcome::Failed;
    }
    if (!copied) {
        discard();
        return Outcome::Failed;
    }
    // Runs after the rollback, so writers do not wait while the copy is tested.
    try {
        Database copy;
        copy.open(m_file.source, key);
        copy.close();
    } catch (const StoreError &e) {
        m_error = QStringLiteral("the copy does not open: ") + e.message();
        m_failure = ArchiveFailure::ofReading(ArchiveRules::DatabaseName);
        discard();
        return Outcome::Failed;
    }
    return Outcome::Taken;
}
