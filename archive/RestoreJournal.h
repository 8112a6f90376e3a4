#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The swap of a restore as a record in the data folder, so that a program
// killed half-way starts again on one whole generation of files, never on a
// mix. The record names the staging folder, the current files that go aside
// into it and each staged file with its SHA-256; it is written and synced
// before the first rename. Every step is a rename inside one file system,
// and whether it was done can be read from the folders themselves:
//
//   aside   current file -> staging/previous/<name>   (done: the copy in previous/ is there)
//   place   staging/<name> -> current file            (done: every aside done, staging/<name> gone)
//   placed  the marker staging/placed                 (every staged file is in place)
//   keep    staging/previous/<name> -> <name>.before-restore
//   then the record goes, then the staging folder.
//
// At the next start an unfinished swap is completed when every staged file is
// still there whole (or already in place), else undone: the files placed go
// back into the staging folder and the previous ones to their names.
class RestoreJournal {
public:
    static inline const QString FileName = QStringLiteral(".restore.journal");
    static inline const QString StagingPrefix = QStringLiteral(".restore-");
    static inline const QString PreviousFolder = QStringLiteral("previous");
    static inline const QString PlacedMarker = QStringLiteral("placed");
    static inline const QString KeptSuffix = QStringLiteral(".before-restore");

    struct File {
        QString name;
        QByteArray sha256; // of the staged file
    };

    // Called before each step of a swap with its index from 0 (the first
    // rename, the record written) and its name; a test stops the swap there
    // by throwing.
    using StepHook = std::function<void(int index, const QString &step)>;

    enum class Recovery {
        Nothing, // no unfinished swap
        Completed, // the restored files are all in place
        Undone, // the previous files are all back
        Failed, // neither could be done: the record and the staging folder stay
    };

    // `stagingFolder` is inside `dataFolder`, with its trailing separator.
    RestoreJournal(const QString &dataFolder, const QString &stagingFolder);

    // The files to put in place, the current ones that go aside first.
    void plan(const QList<File> &placed, const QStringList &aside);

    // Asked before each rename of a swap; false makes it fail (for tests of
    // the way back).
    void setRenameCheck(std::function<bool(const QString &to)> check) { m_renameCheck = std::move(check); }

    // Writes the record and syncs it and the folder; false when it cannot.
    bool write(QString *error = nullptr);
    // Runs every step not yet done; false when a rename failed.
    bool forward(const StepHook &hook = {});
    // Puts back whatever steps were done and removes the record and the
    // staging folder; false when a rename failed.
    bool undo();

    // Whether the restored files are all there, whole, to complete the swap.
    bool canComplete() const;

    // Finds an unfinished swap in `dataFolder` and completes or undoes it;
    // staging folders that no record names are removed.
    static Recovery recover(const QString &dataFolder);
    // What the operator is told after recover(); empty for Nothing.
    static QString recoveryText(Recovery recovery, const QString &dataFolder);

private:
    static bool read(const QString &dataFolder, RestoreJournal *into);
    bool allAside() const;
    bool move(const QString &from, const QString &to) const;
    QString live(const QString &name) const { return m_data + name; }
    QString staged(const QString &name) const { return m_staging + name; }
    QString previous(const QString &name) const;

    QString m_data;
    QString m_staging;
    QList<File> m_placed;
    QStringList m_aside;
    std::function<bool(const QString &)> m_renameCheck;
};
