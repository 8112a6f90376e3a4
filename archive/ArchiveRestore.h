#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Puts the files of an archive back into the data folder, or leaves the
// folder exactly as it was. The archive is read with libzip's consistency
// checks; only the known names are taken, each once, by their base name, and
// names that climb out of the folder, hold a backslash, are absolute or are
// symbolic links refuse the whole archive. Everything is written first into a
// private staging folder inside the data folder (one file system, so every
// later step is a rename), each entry checked against its CRC and declared
// size, and the database is proven: it opens with the key, its quick check
// says ok and it has the tables of the shop. Only then the current files are
// kept as "*.before-restore" and the staged ones renamed into place; a step
// that fails puts every previous file back.
//
// An archive may be older than invoices issued since: the staged database's
// mark of the last invoice number is raised, before it takes the live one's
// place, to the largest the live database, the caller and the archive know,
// so the restored file never gives those numbers again.
class ArchiveRestore {
public:
    enum class Outcome {
        Restored,
        Unreadable, // not an archive, or its bytes cannot be read back whole
        Refused, // an archive, but not one whose files may replace the shop's
        Cancelled, // older than the last invoice issued, and not to go on
    };

    struct Result {
        Outcome outcome = Outcome::Refused;
        QString reason; // for the record, not for the operator
        QStringList restored; // names put into the data folder
        qlonglong archiveLastInvoice = 0; // the last invoice number the archive knows
        qlonglong lastInvoice = 0; // the last one issued, which the restored database now knows
    };

    // The file name being restored and the percentage of the whole.
    using Progress = std::function<void(const QString &name, int percent)>;

    static constexpr const char *KeptSuffix = ".before-restore";
    // Room left free on the data folder's disk after a restore.
    static constexpr qint64 FreeMargin = qint64(64) << 20;
    static constexpr qint64 MaxTotal = qint64(4) << 30;

    ArchiveRestore(const QString &dataFolder, const QByteArray &key);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Called before each rename into the data folder; a false answer makes
    // that rename fail (for tests of the way back).
    void setRenameCheck(std::function<bool(const QString &to)> check) { m_renameCheck = std::move(check); }
    // The last invoice number issued as the caller knows it (the settings'
    // mark); the live database's own marks are read by the restore itself.
    void setLastInvoice(qlonglong number) { m_lastInvoice = number; }
    // Asked, once the archive is proven and before anything is replaced, when
    // the archive lacks invoices issued after it was made: false stops the
    // restore (Cancelled) with the data folder as it was.
    using OlderArchive = std::function<bool(qlonglong archiveLast, qlonglong lastIssued)>;
    void setOlderArchive(OlderArchive ask) { m_olderArchive = std::move(ask); }

    Result run(const QString &archivePath);

private:
    QString m_dataFolder;
    QByteArray m_key;
    Progress m_progress;
    std::function<bool(const QString &)> m_renameCheck;
    OlderArchive m_olderArchive;
    qlonglong m_lastInvoice = 0;
};
