// Measures the archive on a large database: the automatic archive on exit
// (snapshot of the open database, then the archive), the manual archive (the
// closed file archived as it is) and the restore of that archive, each beside
// the time `cp` takes to copy the same files in the same run.
#include "archive/ArchiveRestore.h"
#include "archive/ArchiveRules.h"
#include "archive/ArchiveWriter.h"
#include "archive/AutoArchive.h"
#include "archive/Snapshot.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Works on copies of the given database and template files in a scratch folder and times each
// archive step on them. One pass runs cp, the snapshot alone, the archive on exit, the hashing,
// the manual archive and the restore, in that order, because the database is open for the first
// archive and closed for the second, and the restore reads what the manual archive wrote. Each
// counted pass adds one sample to every list, and at the end the medians are set against the
// median of cp.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // With an even count the two middle values are averaged: 1, 2, 4, 9 give 3. An empty list has
    // no valid index here, so callers must pass at least one value.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

// The target folder is emptied and made again before the clock starts, so no call overwrites the
// files of the one before. The time covers starting the cp process as well as the copying, since
// execute() waits until it ends.
double copyMs(const QStringList &files, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QElapsedTimer t;
    t.start();
    QProcess::execute(QStringLiteral("cp"), files + QStringList { to });
    return t.nsecsElapsed() / 1.0e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("the demo shop.mdb"));
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("the program folder with the templates"));
    QCommandLineOption runsOption(
        QStringLiteral("runs"), QStringLiteral("measured runs"), QStringLiteral("n"), QStringLiteral("7"));
    parser.addOption(runsOption);
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    QTextStream out(stdout);
    // showHelp() ends the process with code 1, so both arguments exist from here on.
    if (args.size() != 2) {
        parser.showHelp(1);
    }
    // Text that is no number reads as 0 and is raised to 1, which keeps the sample lists from
    // being empty when median() and min_element() read them.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // Everything on one file system, as the data and archive folders are.
    QTemporaryDir dir(QFileInfo(args.at(0)).absolutePath() + QStringLiteral("/archive-bench-XXXXXX"));
    const QString data = dir.filePath(QStringLiteral("data/"));
    const QString archives = dir.filePath(QStringLiteral("archives/"));
    const QString work = dir.filePath(QStringLiteral("work/"));
    const QString restored = dir.filePath(QStringLiteral("restored/"));
    const QString copies = dir.filePath(QStringLiteral("copies/"));
    // The copies folder is left out because copyMs() makes it anew on each call.
    for (const QString &folder : { data, archives, work, restored })
        QDir().mkpath(folder);
    QFile::copy(args.at(0), data + ArchiveRules::DatabaseName);
    for (const QString &name : ArchiveRules::dataFolderFiles())
        QFile::copy(QDir(args.at(1)).filePath(name), data + name);

    const QByteArray key = DatabaseKey::builtIn();
    const QStringList files = ArchiveRules::fileList(data + ArchiveRules::DatabaseName);
    qint64 bytes = 0;
    for (const QString &f : files)
        bytes += QFileInfo(f).size();
    out << "files " << files.size() << " total_mb " << QString::number(bytes / 1048576.0, 'f', 1) << Qt::endl;

    Database db;
    QList<double> cpMs, exitMs, manualMs, restoreMs, snapshotMs, hashMs;
    int percent = 0;
    for (int run = 0; run <= runs; ++run) { // run 0 warms the caches and is not counted
        const double cp = copyMs(files, copies);

        db.open(data + ArchiveRules::DatabaseName, key);
        QElapsedTimer t;
        t.start();
        {
            // The first part of the archive on exit on its own: copy, hash, key check.
            Snapshot snapshot;
            // The inner block destroys the snapshot before the clock is read, so its destructor
            // counts too.
            snapshot.take(db, key, work);
        }
        const double snapshotTime = t.nsecsElapsed() / 1.0e6;
        t.restart();
        const AutoArchive::Result onExit = AutoArchive::run(
            AutoArchive::Mode::OnExit, db, { archives, work, key }, QDateTime::currentDateTime(), nullptr);
        const double exit = t.nsecsElapsed() / 1.0e6;
        // From here the files are read as they lie on disk, so the database is closed before their
        // identities are taken.
        db.close();
        if (onExit.outcome != AutoArchive::Outcome::Written) {
            out << "on-exit archive failed: " << onExit.detail << Qt::endl;
            return 1;
        }

        QList<FileIdentity> identities;
        for (const QString &f : files)
            identities << FileIdentity::of(f);
        const QString manualPath = archives + QStringLiteral("manual.srv");
        t.restart();
        // Each entry is taken by value, so hash() works on a copy and the writer gets the list as
        // it was built.
        for (FileIdentity hashed : identities)
            hashed.hash();
        const double hashTime = t.nsecsElapsed() / 1.0e6;
        t.restart();
        const ArchiveWriter::Result manual = ArchiveWriter::write(manualPath, identities);
        const double manualTime = t.nsecsElapsed() / 1.0e6;
        if (!manual.written) {
            out << "manual archive failed: " << manual.error << Qt::endl;
            return 1;
        }
        percent = manual.compressionPercent;

        // Files left by the pass before are removed outside the timed span, so each restore starts
        // without them.
        for (const QString &name : ArchiveRules::restorableNames())
            QFile::remove(restored + name);
        t.restart();
        const ArchiveRestore::Result back = ArchiveRestore(restored, key).run(manualPath);
        const double restoreTime = t.nsecsElapsed() / 1.0e6;
        if (back.outcome != ArchiveRestore::Outcome::Restored) {
            out << "restore failed: " << back.reason << Qt::endl;
            return 1;
        }
        if (run > 0) {
            cpMs << cp;
            exitMs << exit;
            manualMs << manualTime;
            restoreMs << restoreTime;
            snapshotMs << snapshotTime;
            hashMs << hashTime;
        }
    }
    const double cp = median(cpMs);
    // vs_cp is the median divided by the median of cp: 300 ms against 120 ms prints 2.50, and the
    // cp line itself prints 1.00.
    const auto line = [&](const char *name, const QList<double> &values) {
        const double m = median(values);
        out << name << " median_ms " << QString::number(m, 'f', 1) << " min_ms "
            << QString::number(*std::min_element(values.begin(), values.end()), 'f', 1) << " max_ms "
            << QString::number(*std::max_element(values.begin(), values.end()), 'f', 1) << " vs_cp "
            << QString::number(m / cp, 'f', 2) << Qt::endl;
    };
    line("cp", cpMs);
    line("archive_on_exit", exitMs);
    line("  of_which_snapshot_alone", snapshotMs);
    line("archive_manual", manualMs);
    line("  sha256_of_the_files_alone", hashMs);
    line("restore", restoreMs);
    out << "compression_percent " << percent << Qt::endl;
    return 0;
}
