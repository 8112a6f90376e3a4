#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "archive/RestoreJournal.h"

#include <functional>
#include <optional>

// Puts the files of an archive back into the data folder, or leaves the
// folder exactly as it was. The archive is read with libzip's consistency
// checks; only the known names are taken, each once, by their base name, and
// names that climb out of the folder, hold a backslash, are absolute or are
// symbolic links refuse the whole archive. Everything is written first into a
// private staging folder inside the data folder (one file system, so every
// later step is a rename), each entry checked against its CRC and declared
// size, and the database is proven: it opens with the key, its quick check
// says ok, it has the tables of the shop and it takes the schema upgrade. Only
// then the current data is archived (setKeepCurrent), the live database
// closed (setBeforeSwap) and the swap run under a record of its steps
// (RestoreJournal): the current files end as "*.before-restore", the staged
// ones under their names; a step that fails puts every previous file back,
// and a kill half-way is completed or undone at the next start.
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
        QString shown; // why, in the operator's words: the second line of the message
        QStringList restored; // names put into the data folder
        qlonglong archiveLastInvoice = 0; // the last invoice number the archive knows
        qlonglong lastInvoice = 0; // the last one issued, which the restored database now knows
        QString keptArchive; // the archive of the data the restore replaced, when there was any
    };

    // The reasons the operator reads under "Грешка при възстановяването!".
    static inline const QString FailedText = QStringLiteral("Грешка при възстановяването!");
    static inline const QString OtherKeyText = QStringLiteral("Архивът е от друга база данни (друг ключ).");
    static inline const QString DamagedText = QStringLiteral("Архивът е повреден.");
    static inline const QString NoSpaceText = QStringLiteral("Няма достатъчно свободно място на диска.");
    static inline const QString BadNameText = QStringLiteral("Архивът съдържа недопустимо име на файл.");
    static inline const QString NotUpgradableText
        = QStringLiteral("Базата данни в архива не може да бъде обновена: %1");
    static inline const QString NoDatabaseText = QStringLiteral("В архива няма база данни.");
    static inline const QString ForeignText = QStringLiteral("Базата данни в архива не е база данни на програмата.");
    static inline const QString NoFileText = QStringLiteral("Файлът на архива не е намерен.");
    static inline const QString NotWritableText = QStringLiteral("Папката на данните не позволява запис.");
    static inline const QString WriteFailedText
        = QStringLiteral("Файловете от архива не могат да бъдат записани в папката на данните.");
    static inline const QString SwapFailedText
        = QStringLiteral("Файловете на данните не могат да бъдат заменени; предишните са върнати на мястото си.");
    static inline const QString KeepFailedText
        = QStringLiteral("Текущите данни не могат да бъдат архивирани преди възстановяването (%1). "
                         "Данните не са променени.");

    // The archive of the current data made before anything is replaced.
    struct Kept {
        bool made = false;
        QString path; // empty when there was nothing to archive
        QString reason; // why not, in the operator's words
    };
    using KeepCurrent = std::function<Kept()>;
    // Bytes free for this program on the disk of a folder; none when that
    // cannot be known.
    using FreeSpace = std::function<std::optional<qint64>(const QString &folder)>;
    static std::optional<qint64> freeSpace(const QString &folder);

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
    // Called before each step of the swap (a test stops it there by throwing).
    void setStepHook(RestoreJournal::StepHook hook) { m_stepHook = std::move(hook); }
    // Archives the current data once the archive is proven; a failure stops
    // the restore with nothing replaced.
    void setKeepCurrent(KeepCurrent keep) { m_keepCurrent = std::move(keep); }
    // Called right before the first file is replaced: the live database
    // must be closed by then.
    void setBeforeSwap(std::function<void()> beforeSwap) { m_beforeSwap = std::move(beforeSwap); }
    // Where the free space comes from; freeSpace() unless a test says otherwise.
    void setFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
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
    RestoreJournal::StepHook m_stepHook;
    KeepCurrent m_keepCurrent;
    std::function<void()> m_beforeSwap;
    FreeSpace m_freeSpace;
    OlderArchive m_olderArchive;
    qlonglong m_lastInvoice = 0;
};
