#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>

#include "Fixtures.h"

// What the archive tests share: the independent zip reader and writer, and
// a picture of a whole folder to compare before and after.
namespace ArchiveTestKit {

// Runs zip_tool.py; its standard output, or empty with `error` set.
inline QByteArray zipTool(const QStringList &arguments, QString *error = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral(QUILLMAR_ZIP_TOOL) } + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return python.readAllStandardOutput();
}

inline QJsonObject readArchive(const QString &path)
{
    return QJsonDocument::fromJson(zipTool({ QStringLiteral("read"), path })).object();
}

// Name and SHA-256 of every entry of a folder (files, links and folders).
inline QMap<QString, QByteArray> folderPicture(const QString &folder)
{
    QMap<QString, QByteArray> picture;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        picture.insert(entry.fileName(), entry.isFile() ? Fixtures::fileHash(entry.absoluteFilePath()) : "other");
    return picture;
}

} // namespace ArchiveTestKit
