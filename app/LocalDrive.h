#pragma once

#include <QString>

// The program must run from a local disk, never from a network share.
namespace LocalDrive {

// The file system type of the mount that holds `path`, read from a
// /proc/self/mountinfo text; empty when no mount matches.
QString fileSystemOf(const QString &path, const QString &mountInfo);

bool isNetworkFileSystem(const QString &type);

// True when `path` lies on a local file system according to `mountInfoFile`.
// An unreadable mount table is taken as local: the check must not lock the
// shop out of its own program.
bool isLocal(const QString &path, const QString &mountInfoFile = QStringLiteral("/proc/self/mountinfo"));

} // namespace LocalDrive
