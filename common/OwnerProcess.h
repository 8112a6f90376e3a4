#pragma once

#include <QDateTime>

// Tells whether the process that left a file behind still runs. Files that
// must outlive a kill only as long as their maker (a snapshot of the
// database, an archive being written, a socket) carry their maker's process
// id in their name; the id alone is not enough, as a later process may have
// been given the same one.
class OwnerProcess {
public:
    static qint64 self();

    // When the process started; invalid when it does not run or the system
    // does not say (no /proc, as in some chroots).
    static QDateTime startOf(qint64 pid);

    // True when process `pid` runs and had started by `madeAt`, the time the
    // file was last changed: an id taken again by a later process does not
    // count. When the start cannot be told, a running process of that id is
    // taken for the owner.
    static bool runs(qint64 pid, const QDateTime &madeAt);

    // Start times are read in whole clock ticks from a boot time given in
    // seconds; comparisons allow for that much.
    static constexpr qint64 SlackMs = 2000;
};
