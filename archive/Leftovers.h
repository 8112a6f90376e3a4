#pragma once

#include <QString>
#include <QStringList>

// What an archive leaves behind when it is killed half-way: a snapshot
// folder with a whole copy of the database in the working folder, a partial
// archive beside its target. Both carry the id of the process that makes
// them, so that a later run can tell an abandoned one from one still at work
// (a second session of the same user shares the working folder).
class Leftovers {
public:
    // The mkdtemp pattern of a snapshot folder of this process, in `workFolder`.
    static QString snapshotPattern(const QString &workFolder);
    // Where this process writes `target` before it is complete. libzip adds
    // its own temporary suffix to it while writing.
    static QString partialPath(const QString &target);

    // Removes, from each folder given, the snapshot folders and partial
    // archives that no running process owns: their maker has ended, or (for
    // the names of earlier versions, which carry no id) they are older than
    // this process. Anything of a process that runs stays, this one's too;
    // so does every name this program does not make, and a complete archive
    // under a name of an earlier version (it may be the operator's copy). Returns what was removed.
    static QStringList remove(const QStringList &folders);
};
