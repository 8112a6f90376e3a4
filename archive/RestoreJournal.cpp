/*
 * Swaps files in the data folder by renames, under a record that lets an interrupted swap be
 * finished or reversed. plan() sets the lists, write() stores them and creates the folder that
 * forward() moves the old files into, so they run in that order. At the next start recover() reads
 * the record, asks canComplete() and hands over to forward() or undo(). Apart from one marker
 * file, progress is judged by which names exist in the folders. Paths are joined by plain
 * concatenation, so both folders must end in a separator.
 */
#include "archive/RestoreJournal.h"

#include "archive/ArchiveRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Heading = "Quillmar restore journal 1";

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat does not follow links, so a dangling link counts as present; a name that cannot be
// examined counts as absent.
bool present(const QString &path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0;
}

// A rename is only lasting once the folder holding the name is synced.
void syncFolder(const QString &folder)
{
    const int fd = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(local(from).constData(), local(to).constData()) == 0;
}

// Reads the file in pieces, so a large database is not held in memory. An empty result means it
// could not be read, and canComplete() refuses empty hashes so that this cannot match.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

// Only the names a restore writes, and only a staging folder of the data
// folder itself: a planted record cannot make the start-up move other files.
bool knownName(const QString &name)
{
    return ArchiveRules::restorableNames().contains(name);
}

// A name such as .restore-a1 passes; .restore- alone and .restore-a/b do not, which keeps the
// folder directly below the data folder.
bool stagingName(const QString &name)
{
    return name.startsWith(RestoreJournal::StagingPrefix) && name.size() > RestoreJournal::StagingPrefix.size()
        && !name.contains(QLatin1Char('/')) && name != QStringLiteral("..") && name != RestoreJournal::FileName;
}

} // namespace

RestoreJournal::RestoreJournal(const QString &dataFolder, const QString &stagingFolder)
    : m_data(dataFolder)
    , m_staging(stagingFolder)
{
}

void RestoreJournal::plan(const QList<File> &placed, const QStringList &aside)
{
    m_placed = placed;
    m_aside = aside;
}

// forward() renames through here, while undo() calls renameFile directly, so a check that makes
// the swap fail cannot also block the way back.
bool RestoreJournal::move(const QString &from, const QString &to) const
{
    if (m_renameCheck && !m_renameCheck(to))
        return false;
    return renameFile(from, to);
}

QString RestoreJournal::previous(const QString &name) const
{
    return m_staging + PreviousFolder + QLatin1Char('/') + name;
}

// Stores just the last part of the staging path, because read() joins it to the data folder it is
// given. Fields are separated by tabs, hashes written in hex.
bool RestoreJournal::write(QString *error)
{
    QByteArray text = Heading + '\n';
    text += "staging\t" + QDir(m_staging).dirName().toUtf8() + '\n';
    for (const QString &name : std::as_const(m_aside))
        text += "aside\t" + name.toUtf8() + '\n';
    for (const File &file : std::as_const(m_placed))
        text += "place\t" + file.name.toUtf8() + '\t' + file.sha256.toHex() + '\n';
    text += "end\n";

    if (!QDir().mkpath(m_staging + PreviousFolder)) {
        if (error)
            *error = QStringLiteral("no folder for the previous files");
        return false;
    }
    // Written beside its name and renamed: a record is there whole or not at all.
    const QString path = m_data + FileName;
    const QString partial = path + QStringLiteral(".new");
    const int fd = ::open(local(partial).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        // A short write counts as a failure, and the bytes are synced before the rename, so the
        // final name does not come to stand for a half-written record.
        ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok)
        ok = renameFile(partial, path);
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(local(partial).constData());
        return false;
    }
    syncFolder(m_staging);
    syncFolder(m_data);
    return true;
}

// An unknown line, an unlisted file name or a second staging line refuses the whole record. On
// false, the target object is left untouched, which recover() relies on.
bool RestoreJournal::read(const QString &dataFolder, RestoreJournal *into)
{
    QFile file(dataFolder + FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.value(0) != Heading)
        return false;
    QString staging;
    QList<File> placed;
    QStringList aside;
    bool ended = false;
    // The text ends in a newline, so split() leaves an empty last element; stopping at the end
    // line keeps that element from being refused as unknown.
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        const QByteArray kind = fields.value(0);
        const QString name = QString::fromUtf8(fields.value(1));
        if (kind == "staging" && fields.size() == 2 && stagingName(name) && staging.isEmpty())
            staging = name;
        else if (kind == "aside" && fields.size() == 2 && knownName(name))
            aside << name;
        else if (kind == "place" && fields.size() == 3 && knownName(name))
            placed.append({ name, QByteArray::fromHex(fields.value(2)) });
        else if (kind == "end" && fields.size() == 1)
            ended = true;
        else
            return false;
    }
    if (!ended || staging.isEmpty() || placed.isEmpty())
        return false;
    *into = RestoreJournal(dataFolder, dataFolder + staging + QLatin1Char('/'));
    into->plan(placed, aside);
    return true;
}

bool RestoreJournal::allAside() const
{
    for (const QString &name : m_aside) {
        if (!present(previous(name)))
            return false;
    }
    return true;
}

bool RestoreJournal::canComplete() const
{
    // Once the keep steps begin, the previous folder empties and allAside() turns false, so
    // without this test a finished swap would look like one to undo. The marker follows the last
    // placing, so no hash is needed.
    if (present(m_staging + PlacedMarker))
        return true;
    const bool asideDone = allAside();
    for (const File &file : m_placed) {
        // A file under its live name counts as the restored one only after every current file went
        // aside; before that it is still the old one. With two files to place and a stop after the
        // first, the first is hashed in the data folder and the second in staging.
        const QString where = present(staged(file.name)) ? staged(file.name) : asideDone ? live(file.name) : QString();
        if (where.isEmpty() || file.sha256.isEmpty() || hashOf(where) != file.sha256)
            return false;
    }
    return true;
}

// Can be run again after a stop, since finished steps are recognised and passed over. The hook is
// still called for those, so indexes stay the same between runs: with one file aside and two
// placed, 0 is the first rename, 1 aside, 2 and 3 place, 4 placed, 5 keep, 6 and 7 the removals.
bool RestoreJournal::forward(const StepHook &hook)
{
    int index = 0;
    const auto step = [&](const QString &name) {
        if (hook)
            hook(index, name);
        ++index;
    };
    step(QStringLiteral("first rename"));
    // After the marker, a copy missing from the previous folder means it was already kept, not
    // that it never went aside. Without this flag a second run would take the restored file for
    // the old one and move it aside.
    const bool placedAlready = present(m_staging + PlacedMarker);
    for (const QString &name : std::as_const(m_aside)) {
        step(QStringLiteral("aside ") + name);
        if (placedAlready || present(previous(name)))
            continue;
        if (present(live(name)) && !move(live(name), previous(name)))
            return false;
        syncFolder(m_data);
        syncFolder(m_staging + PreviousFolder);
    }
    for (const File &file : std::as_const(m_placed)) {
        step(QStringLiteral("place ") + file.name);
        if (placedAlready || !present(staged(file.name)))
            continue;
        if (!move(staged(file.name), live(file.name)))
            return false;
        syncFolder(m_data);
    }
    step(QStringLiteral("placed"));
    if (!placedAlready) {
        QFile marker(m_staging + PlacedMarker);
        if (!marker.open(QIODevice::WriteOnly))
            return false;
        marker.close();
        syncFolder(m_staging);
    }
    // From here on the restored generation is whole: what follows only tidies.
    for (const QString &name : std::as_const(m_aside)) {
        step(QStringLiteral("keep ") + name);
        if (present(previous(name)))
            move(previous(name), live(name) + KeptSuffix);
    }
    // The record goes, and its removal is synced, before the staging folder. A stop in between
    // leaves a folder no record names, which recover() deletes; the other order could leave a
    // record pointing at a half-emptied folder.
    step(QStringLiteral("record removed"));
    ::unlink(local(m_data + FileName).constData());
    syncFolder(m_data);
    step(QStringLiteral("staging removed"));
    QDir(m_staging).removeRecursively();
    return true;
}

bool RestoreJournal::undo()
{
    if (!present(m_staging + PlacedMarker)) {
        // A file is in place only once every current one went aside; before
        // that a staged file missing from the staging folder is lost, and the
        // file under its name is still the previous one.
        if (allAside()) {
            // Uses the files' absence from staging as the sign that they were placed. A placed
            // file with no predecessor leaves the data folder here too.
            for (auto it = m_placed.crbegin(); it != m_placed.crend(); ++it) {
                if (!present(staged(it->name)) && present(live(it->name))
                    && !renameFile(live(it->name), staged(it->name)))
                    return false;
            }
            syncFolder(m_data);
        }
        // Must follow the block above, or the old files would overwrite the restored ones before
        // those are back in staging. Once one old file has returned, allAside() is false, so a
        // repeated undo skips that block, whose work is done by then.
        for (auto it = m_aside.crbegin(); it != m_aside.crend(); ++it) {
            if (present(previous(*it)) && !renameFile(previous(*it), live(*it)))
                return false;
        }
        syncFolder(m_data);
    }
    ::unlink(local(m_data + FileName).constData());
    syncFolder(m_data);
    QDir(m_staging).removeRecursively();
    return true;
}

RestoreJournal::Recovery RestoreJournal::recover(const QString &dataFolder)
{
    Recovery recovery = Recovery::Nothing;
    QString kept; // the staging folder of a swap that could not be put right
    if (present(dataFolder + FileName)) {
        // Starts with an empty staging path. If read() refuses the record the path stays empty, so
        // no folder can be singled out to keep and the loop below then deletes none.
        RestoreJournal journal(dataFolder, QString());
        if (!read(dataFolder, &journal)) {
            recovery = Recovery::Failed;
        } else if (!present(journal.m_staging)) {
            // The staging folder goes only after the swap is over and its
            // record removed; a record without it was being removed.
            ::unlink(local(dataFolder + FileName).constData());
            recovery = Recovery::Completed;
        } else if (journal.canComplete()) {
            recovery = journal.forward() ? Recovery::Completed : Recovery::Failed;
        } else {
            recovery = journal.undo() ? Recovery::Undone : Recovery::Failed;
        }
        if (recovery == Recovery::Failed && !journal.m_staging.isEmpty())
            kept = QDir(journal.m_staging).dirName();
    }
    // A record cut short while it was written was never followed.
    ::unlink(local(dataFolder + FileName + QStringLiteral(".new")).constData());
    // A staging folder without a record holds nothing the data folder needs:
    // the swap had not begun, or was over.
    const QStringList folders = QDir(dataFolder)
                                    .entryList({ StagingPrefix + QLatin1Char('*') },
                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // After a failed swap with a readable record, its own staging folder stays and other staging
    // folders go.
    for (const QString &name : folders) {
        if (name != kept && !(recovery == Recovery::Failed && kept.isEmpty()) && stagingName(name))
            QDir(dataFolder + name).removeRecursively();
    }
    return recovery;
}

QString RestoreJournal::recoveryText(Recovery recovery, const QString &dataFolder)
{
    switch (recovery) {
    case Recovery::Nothing:
        return QString();
    case Recovery::Completed:
        return QStringLiteral("Програмата е била прекъсната по време на възстановяване от архив.\r"
                              "Възстановяването е завършено: данните са тези от архива.");
    case Recovery::Undone:
        return QStringLiteral("Програмата е била прекъсната по време на възстановяване от архив.\r"
                              "Възстановяването е отменено: данните са такива, каквито бяха преди него.");
    case Recovery::Failed:
        return QStringLiteral("Програмата е била прекъсната по време на възстановяване от архив, "
                              "а файловете в папката на данните не могат да бъдат подредени:\r%1\r"
                              "Моля, не изтривайте скритите файлове и папки „.restore“ в нея и "
                              "възстановете данните от архив отново.")
            .arg(QDir::toNativeSeparators(dataFolder));
    }
    return QString();
}
