#include "archive/Snapshot.h"

#include "store/Database.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

Snapshot::~Snapshot()
{
    discard();
}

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
    if (!db.isOpen()) {
        m_error = QStringLiteral("the database is not open");
        return Outcome::Failed;
    }
    if (db.inTransaction())
        return Outcome::Busy;

    QByteArray pattern = QFile::encodeName(workFolder + QStringLiteral("snapshot-XXXXXX"));
    if (char *made = ::mkdtemp(pattern.data())) {
        m_folder = QFile::decodeName(made) + QLatin1Char('/');
    } else {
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
            m_file.modified = QFileInfo(original).lastModified();
            copied = FileIdentity::copy(original, m_file.source, m_file, &m_error);
        } catch (...) {
            db.rollback();
            throw;
        }
        db.rollback(); // nothing was written: ending the read is all it does
    } catch (const StoreError &e) {
        m_error = e.message();
        discard();
        return Outcome::Failed;
    }
    if (!copied) {
        discard();
        return Outcome::Failed;
    }
    if (opensBeside(db, m_file.source))
        return Outcome::Taken;
    try {
        Database copy;
        copy.open(m_file.source, key);
        copy.close();
    } catch (const StoreError &e) {
        m_error = QStringLiteral("the copy does not open: ") + e.message();
        discard();
        return Outcome::Failed;
    }
    return Outcome::Taken;
}

bool Snapshot::opensBeside(Database &db, const QString &copy)
{
    // Attached without a key of its own, the copy is read with the key the
    // connection already derived (the copy has the same salt): the proof
    // costs a read, not a second key derivation. Files the attached default
    // settings cannot read (older page sizes) take the full open instead.
    bool read = false;
    try {
        db.exec(QStringLiteral("ATTACH DATABASE ? AS snapshot_check"), { copy });
    } catch (const StoreError &) {
        return false;
    }
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM snapshot_check.sqlite_master"));
        read = true;
    } catch (const StoreError &) {
    }
    try {
        db.exec(QStringLiteral("DETACH DATABASE snapshot_check"));
    } catch (const StoreError &) {
    }
    return read;
}
