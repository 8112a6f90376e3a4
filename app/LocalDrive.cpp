/*
 * Tells network file systems from local ones by the kernel's mount table. isLocal() reads the
 * table, fileSystemOf() picks the mount that holds the path, and isNetworkFileSystem() looks its
 * type up in fixed lists. A type not listed counts as local, and so does the empty type returned
 * when no mount matches.
 */
#include "app/LocalDrive.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace LocalDrive {

namespace {

// mountinfo escapes blanks and backslashes in paths as octal (\040).
QString unescape(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. In "my\040disk" they read as octal 40, a
        // blank, giving "my disk"; skipping 3 plus the loop's own step passes all four characters.
        // If they are not octal, the backslash is kept as it stands.
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool contains(const QString &mountPoint, const QString &path)
{
    if (mountPoint == QLatin1String("/"))
        return true;
    // The added slash keeps "/mnt/data" from claiming "/mnt/database". The root is handled above,
    // since with a slash added it would become "//" and match nothing.
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

QString fileSystemOf(const QString &path, const QString &mountInfo)
{
    // Removes doubled and trailing slashes and dot parts, so the plain prefix comparison works.
    const QString clean = QDir::cleanPath(path);
    QString bestMount;
    QString bestType;
    const QStringList lines = mountInfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QStringList parts = line.split(QLatin1Char(' '));
        // The number of optional fields varies, so the type is found by the lone dash before it
        // and not by a fixed position.
        const qsizetype dash = parts.indexOf(QStringLiteral("-"));
        if (parts.size() < 5 || dash < 0 || dash + 1 >= parts.size())
            continue;
        const QString mountPoint = unescape(parts.at(4));
        // Later lines over-mount earlier ones at the same point.
        if (contains(mountPoint, clean) && mountPoint.size() >= bestMount.size()) {
            // The longest mount point wins. For "/mnt/share/app", a "/mnt/share" line of type cifs
            // beats a "/" line of type ext4, 10 characters against 1.
            bestMount = mountPoint;
            bestType = parts.at(dash + 1);
        }
    }
    return bestType;
}

bool isNetworkFileSystem(const QString &type)
{
    static const QStringList network = {
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("ncpfs"),
        QStringLiteral("9p"),
        QStringLiteral("afs"),
        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("lustre"),
        QStringLiteral("gfs2"),
        QStringLiteral("ocfs2"),
        QStringLiteral("davfs"),
        QStringLiteral("coda"),
    };
    const QString t = type.toLower();
    if (network.contains(t))
        return true;
    // FUSE file systems name their driver after the dot: fuse.sshfs, fuse.rclone...
    if (t.startsWith(QLatin1String("fuse."))) {
        // Cuts the five characters of the prefix: "fuse.sshfs" leaves "sshfs", which is listed, so
        // the result is true.
        const QString driver = t.mid(5);
        static const QStringList fuseNetwork
            = { QStringLiteral("sshfs"), QStringLiteral("rclone"), QStringLiteral("s3fs"), QStringLiteral("gcsfuse"),
                  QStringLiteral("davfs"), QStringLiteral("glusterfs"), QStringLiteral("curlftpfs") };
        return fuseNetwork.contains(driver);
    }
    return false;
}

bool isLocal(const QString &path, const QString &mountInfoFile)
{
    QFile file(mountInfoFile);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QString type = fileSystemOf(path, QString::fromUtf8(file.readAll()));
    return !isNetworkFileSystem(type);
}

} // namespace LocalDrive
