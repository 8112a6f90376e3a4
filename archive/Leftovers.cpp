#include "archive/Leftovers.h"

#include "common/OwnerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString SnapshotPrefix = QStringLiteral("snapshot-");
const QString PartialTag = QStringLiteral(".part-");

// mkstemp's and mkdtemp's six letters and digits.
const QRegularExpression SnapshotName(QStringLiteral("^snapshot-(?:(\\d+)-)?[A-Za-z0-9]{6}$"));
const QRegularExpression PartialName(
    QStringLiteral("^.+\\.srv\\.(?:part-(\\d+)(?:\\.[A-Za-z0-9]{6})?|[A-Za-z0-9]{6})$"),
    QRegularExpression::CaseInsensitiveOption);

// A name of an earlier version, without its maker's id: abandoned when it
// was last changed before this process started.
bool olderThanThisProcess(const QFileInfo &info)
{
    const QDateTime started = OwnerProcess::startOf(OwnerProcess::self());
    return started.isValid() && info.lastModified().msecsTo(started) > OwnerProcess::SlackMs;
}

bool abandoned(const QRegularExpressionMatch &match, const QFileInfo &info)
{
    if (match.captured(1).isEmpty())
        return olderThanThisProcess(info);
    return !OwnerProcess::runs(match.captured(1).toLongLong(), info.lastModified());
}

// libzip writes the central directory last: a file with its end record is a
// whole archive, kept under a name without an id. One that is not a zip at
// all is no file of ours.
bool isPartialZip(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return true; // killed right after the temporary file was made
    if (file.read(4) != QByteArray("PK\x03\x04", 4))
        return false;
    // The end record: 22 bytes and a comment of at most 65535.
    const qint64 tail = std::min<qint64>(size, 22 + 65535);
    file.seek(size - tail);
    return !file.read(tail).contains(QByteArray("PK\x05\x06", 4));
}

} // namespace

QString Leftovers::snapshotPattern(const QString &workFolder)
{
    return workFolder + SnapshotPrefix + QString::number(OwnerProcess::self()) + QStringLiteral("-XXXXXX");
}

QString Leftovers::partialPath(const QString &target)
{
    return target + PartialTag + QString::number(OwnerProcess::self());
}

QStringList Leftovers::remove(const QStringList &folders)
{
    QStringList removed;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QFileInfoList entries = dir.entryInfoList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo &info : entries) {
            if (info.isSymLink())
                continue;
            const QString path = info.absoluteFilePath();
            if (info.isDir()) {
                const QRegularExpressionMatch match = SnapshotName.match(info.fileName());
                if (match.hasMatch() && abandoned(match, info) && QDir(path).removeRecursively())
                    removed << path;
            } else if (info.isFile()) {
                const QRegularExpressionMatch match = PartialName.match(info.fileName());
                // A name with an id is ours alone, whole or not; one without
                // may be the operator's copy of an archive.
                const bool ours = match.hasMatch() && (!match.captured(1).isEmpty() || isPartialZip(path));
                if (ours && abandoned(match, info) && QFile::remove(path))
                    removed << path;
            }
        }
    }
    return removed;
}
