#include "settings/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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
