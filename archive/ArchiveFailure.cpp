/*
 * Sorts a write error or the name of an unreadable file into a kind of failure, and gives one
 * Bulgarian sentence for it.
 */
#include "archive/ArchiveFailure.h"

#include "archive/ArchiveRules.h"

#include <cerrno>

ArchiveFailure ArchiveFailure::ofWriting(int error)
{
    switch (error) {
    case ENOSPC:
    // A used-up quota counts as a full disk, even if the disk itself has room.
    case EDQUOT:
        return ArchiveFailure(Kind::DiskFull);
    case EFBIG:
        return ArchiveFailure(Kind::TooLarge);
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTDIR:
    // A missing folder gets the same sentence as one without write permission.
    case ENOENT:
    case EISDIR:
    case ETXTBSY:
        return ArchiveFailure(Kind::FolderNotWritable);
    default:
        return ArchiveFailure(Kind::Other);
    }
}

ArchiveFailure ArchiveFailure::ofReading(const QString &fileName)
{
    // An exact comparison with the bare name: a full path to the database would come out as
    // FileUnreadable.
    if (fileName == ArchiveRules::DatabaseName)
        return ArchiveFailure(Kind::DatabaseUnreadable);
    return ArchiveFailure(Kind::FileUnreadable, fileName);
}

QString ArchiveFailure::text() const
{
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::FolderNotWritable:
        return QStringLiteral("Папката за архивите не позволява запис.");
    case Kind::DiskFull:
        return QStringLiteral("Няма достатъчно свободно място на диска.");
    case Kind::TooLarge:
        return QStringLiteral("Дискът за архивите не приема толкова голям файл.");
    case Kind::DatabaseUnreadable:
        return QStringLiteral("Файлът на базата данни не може да бъде прочетен.");
    case Kind::FileUnreadable:
        return QStringLiteral("Файлът „%1“ не може да бъде прочетен.").arg(m_file);
    // Leaves the switch for the general sentence below. Having no default lets compilers warn
    // about a Kind not handled here.
    case Kind::Other:
        break;
    }
    return QStringLiteral("Архивът не може да бъде записан докрай.");
}
