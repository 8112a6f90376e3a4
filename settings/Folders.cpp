#include "settings/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

Folders Folders::system()
{
    Folders f;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    f.documents = documents.isEmpty() ? QString() : withSeparator(documents);
    f.config = withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    f.program = withSeparator(QCoreApplication::applicationDirPath());
    return f;
}

QString Folders::settingsFile() const
{
    return config + QStringLiteral("Velmora/Quillmar.ini");
}

QString Folders::motherServiceFile() const
{
    return config + QStringLiteral("MotherService.ini");
}

QString Folders::defaultDataFolder() const
{
    return documents + QStringLiteral("Velmora Quillmar Database/");
}

QString Folders::withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool Folders::makePrivate(const QString &folder, bool create)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(folder));
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        // Made private at once, never open to others for a moment.
        return create && ::mkdir(name.constData(), 0700) == 0;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    const mode_t narrowed = st.st_mode & 0700;
    return (st.st_mode & 07777) == narrowed || ::chmod(name.constData(), narrowed) == 0;
}

QString Folders::work()
{
    static QString cached;
    if (!cached.isEmpty() && QFileInfo(cached).isDir())
        return cached;
    // A folder of ours only: made by us, owned by us, closed to everyone else.
    // A name in the shared temporary folder that someone else took first is
    // passed over for a fresh, randomly named one.
    const QString fixed = QDir::tempPath() + QStringLiteral("/quillmar-") + QString::number(getuid());
    QDir().mkdir(fixed);
    QFileInfo info(fixed);
    if (info.isDir() && !info.isSymLink() && info.ownerId() == getuid()
        && QFile::setPermissions(fixed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        cached = fixed + QLatin1Char('/');
        return cached;
    }
    QByteArray pattern = (QDir::tempPath() + QStringLiteral("/quillmar-XXXXXX")).toLocal8Bit();
    if (char *made = mkdtemp(pattern.data()))
        cached = QString::fromLocal8Bit(made) + QLatin1Char('/');
    return cached;
}
