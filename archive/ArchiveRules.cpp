/*
 * Keeps the naming rules for archives in one place, so that making, restoring and cleaning them up
 * agree. One fixed list of names drives both sides: joined to the database's folder it gives the
 * files to archive, and with the database name in front it gives the names a restore may write.
 * Apart from those two constant lists nothing is remembered between calls. The dated names sort by
 * time, and the cleanup depends on that to find the oldest without reading file times.
 */
#include "archive/ArchiveRules.h"

#include "invoice/InvoiceNumbering.h"
#include "settings/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace ArchiveRules {

const QStringList &dataFolderFiles()
{
    // serv_export.html is left out: the export protocol's template is the
    // program's own and comes back with every installation.
    static const QStringList files = {
        QStringLiteral("logo.jpg"),
        QStringLiteral("consignation.html"),
        QStringLiteral("serv_order.html"),
        QStringLiteral("salecontract.html"),
        QStringLiteral("invoice_template.html"),
        QStringLiteral("logo.jpg.backup"),
    };
    return files;
}

const QStringList &restorableNames()
{
    static const QStringList names = QStringList { DatabaseName } + dataFolderFiles();
    return names;
}

QStringList fileList(const QString &databasePath)
{
    QStringList list;
    const QFileInfo database(databasePath);
    // Without a database there is nothing to archive, even if the other files exist.
    if (databasePath.isEmpty() || !database.isFile())
        return list;
    list << database.absoluteFilePath();
    const QDir data = database.absoluteDir();
    for (const QString &name : dataFolderFiles()) {
        const QFileInfo file(data.filePath(name));
        if (file.isFile())
            list << file.absoluteFilePath();
    }
    return list;
}

QString datedName(const QDateTime &moment)
{
    // Fixed-width fields, largest unit first, make name order equal time order. The suffix is
    // added outside the format because its "s" would be read as seconds.
    return moment.toString(QStringLiteral("yyyy.MM.dd hh-mm")) + QLatin1Char('.') + Suffix;
}

QString beforeResetName(const QDateTime &moment)
{
    return QStringLiteral("преди нулиране ") + datedName(moment);
}

QString beforeRestoreName(const QDateTime &moment)
{
    return QStringLiteral("преди възстановяване ") + datedName(moment);
}

QString freeName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    // "a.srv" is cut to "a" and tried as "a (2).srv", then "a (3).srv"; a name without the suffix
    // gains it here.
    const QString stem = name.endsWith(QLatin1Char('.') + Suffix) ? name.chopped(Suffix.size() + 1) : name;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(Suffix);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QString folder(const QString &setting)
{
    return Folders::withSeparator(setting);
}

int intervalMinutes(int index, int previous)
{
    switch (index) {
    case 0:
        return 15;
    case 1:
        return 30;
    case 2:
        return 60;
    default:
        return previous;
    }
}

bool isArchivedFile(const QString &target, const QStringList &files)
{
    const QFileInfo chosen(target);
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (chosen.absoluteFilePath() == info.absoluteFilePath())
            return true;
        // Another spelling of the same file: a link, or a path through one.
        if (chosen.exists() && chosen.canonicalFilePath() == info.canonicalFilePath())
            return true;
    }
    return false;
}

QString olderArchiveText(qlonglong archiveLast, qlonglong lastIssued)
{
    const QString issued = InvoiceNumbering::shown(lastIssued);
    const QString lacks = archiveLast > 0
        ? QStringLiteral("Архивът е отпреди последната издадена фактура: последната фактура в него е %1, "
                         "а последната издадена е %2.\rФактурите след %1 няма да са в базата данни, но номерата им "
                         "остават заети.")
              .arg(InvoiceNumbering::shown(archiveLast), issued)
        : QStringLiteral("В архива няма фактури, а последната издадена е %1.\rНомерата на издадените фактури "
                         "остават заети.")
              .arg(issued);
    return lacks
        + QStringLiteral("\rНовите фактури ще продължат след %1.\r\rЖелаете ли да продължите възстановяването?")
              .arg(issued);
}

QStringList removeOldArchives(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    // An empty path would make QDir mean the working directory, and the cleanup would delete
    // there.
    if (folder.isEmpty() || !dir.exists())
        return removed;
    const QStringList found
        = dir.entryList({ QStringLiteral("20*.") + Suffix }, QDir::Files | QDir::Hidden, QDir::Name);
    // The names begin with the date, so the first by name is the oldest.
    for (qsizetype i = 0; i + KeptByDate < found.size(); ++i) {
        // Stops at the first failure, so a newer archive is never deleted while an older one
        // stays.
        if (!QFile::remove(dir.filePath(found.at(i))))
            break;
        removed << found.at(i);
    }
    return removed;
}

} // namespace ArchiveRules
