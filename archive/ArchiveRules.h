#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What goes into an archive, how archives are named and which old ones go.
namespace ArchiveRules {

inline const QString Title = QStringLiteral("Service bases");
inline const QString DatabaseName = QStringLiteral("shop.mdb");
// The identity list stored with the files: name, size, time and SHA-256 of each.
inline const QString ManifestName = QStringLiteral("manifest.txt");
// The name of the manifest's line with the last invoice number issued.
inline const QString LastInvoiceLine = QStringLiteral("Last issued invoice number");
inline const QString OnExitName = QStringLiteral("AutoArchive.srv");
inline const QString OnExitBackupName = QStringLiteral("backup of AutoArchive.srv");
inline const QString Suffix = QStringLiteral("srv");
// Timed archives (and manual ones saved under their proposed name) kept.
constexpr int KeptByDate = 50;

// The files of the data folder archived after the database, in their order.
const QStringList &dataFolderFiles();
// The only names a restore writes into the data folder.
const QStringList &restorableNames();

// The database file, then each file of dataFolderFiles() that exists in the
// database's folder.
QStringList fileList(const QString &databasePath);

// "yyyy.MM.dd hh-mm.srv": the name of a timed archive and the one proposed
// for a manual archive.
QString datedName(const QDateTime &moment);

// "преди нулиране yyyy.MM.dd hh-mm.srv": the archive made before a data reset.
// Its name does not begin with the year, so the cleanup of old dated archives
// never counts or deletes it.
QString beforeResetName(const QDateTime &moment);

// "преди възстановяване yyyy.MM.dd hh-mm.srv": the archive of the data a
// restore replaces. Outside the cleanup's count as the one before a reset.
QString beforeRestoreName(const QDateTime &moment);

// `name` when no file of that name is in `folder`, else the first free
// "<name without .srv> (2).srv", "(3)" and so on.
QString freeName(const QString &folder, const QString &name);

// The archive folder of the settings, with its trailing separator.
QString folder(const QString &setting);

// The timed archive interval for an index of the settings: 0 is 15 minutes,
// 1 is 30, 2 is 60; any other index keeps `previous`.
int intervalMinutes(int index, int previous);

// Whether a chosen archive path is one of the files that go into it.
bool isArchivedFile(const QString &target, const QStringList &files);

// The question before an archive that lacks invoices issued after it was
// made replaces the data: what it lacks, that their numbers stay issued, and
// whether to go on.
QString olderArchiveText(qlonglong archiveLast, qlonglong lastIssued);

// Deletes the oldest archives named "20*.srv" in `folder` (by name) until at
// most KeptByDate are left; returns the names deleted.
QStringList removeOldArchives(const QString &folder);

} // namespace ArchiveRules
