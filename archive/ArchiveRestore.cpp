#include "archive/ArchiveRestore.h"

#include "archive/ArchiveRules.h"
#include "archive/ArchiveWriter.h"
#include "invoice/InvoiceNumbering.h"
#include "store/Database.h"
#include "store/FactIssuedTable.h"
#include "store/Schema.h"
#include "store/SchemaUpgrade.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

constexpr zip_uint64_t ChunkSize = 1 << 20;

struct Entry {
    zip_uint64_t index = 0;
    QString name;
    qint64 size = 0;
};

// A failure on the way: the outcome it leads to and why.
struct Stop {
    ArchiveRestore::Outcome outcome;
    QString reason;
};

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

bool present(const QString &path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0;
}

// The base name of an entry that may be written into the data folder, or
// empty when its name is not one a restore may follow.
QString safeBaseName(const QString &raw)
{
    if (raw.isEmpty() || raw.contains(QStringLiteral("..")) || raw.contains(QLatin1Char('\\'))
        || raw.startsWith(QLatin1Char('/')) || (raw.size() > 1 && raw.at(1) == QLatin1Char(':')))
        return QString();
    return raw.section(QLatin1Char('/'), -1);
}

bool isSymbolicLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

class Archive {
public:
    explicit Archive(zip_t *a)
        : m_archive(a)
    {
    }
    ~Archive()
    {
        if (m_archive)
            zip_discard(m_archive);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
    zip_t *get() const { return m_archive; }

private:
    zip_t *m_archive;
};

// The staging folder and everything in it go when the restore ends.
class Staging {
public:
    explicit Staging(const QString &dataFolder)
    {
        QByteArray pattern = local(dataFolder + QStringLiteral(".restore-XXXXXX"));
        if (char *made = ::mkdtemp(pattern.data()))
            m_path = QFile::decodeName(made) + QLatin1Char('/');
    }
    ~Staging()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

QList<Entry> listEntries(zip_t *archive, std::optional<Entry> &manifest)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QList<Entry> entries;
    QStringList seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, 0, &st) != 0)
            throw Stop { ArchiveRestore::Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive)) };
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw Stop { ArchiveRestore::Outcome::Unreadable,
                QStringLiteral("entry %1 without a name or size").arg(i) };
        const QString raw = QString::fromUtf8(st.name);
        const QString name = safeBaseName(raw);
        if (name.isEmpty())
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("unsafe name %1").arg(raw) };
        if (isSymbolicLink(archive, index))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("symbolic link %1").arg(raw) };
        if (seen.contains(name))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("%1 twice").arg(name) };
        seen << name;
        if (name == ArchiveRules::ManifestName) {
            manifest = Entry { index, name, qint64(st.size) };
            continue; // the identity list stays in the archive
        }
        if (!ArchiveRules::restorableNames().contains(name))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("unknown name %1").arg(raw) };
        entries.append({ index, name, qint64(st.size) });
    }
    return entries;
}

void checkRoom(const QList<Entry> &entries, const QString &dataFolder)
{
    qint64 total = 0;
    for (const Entry &e : entries) {
        if (e.size < 0 || e.size > ArchiveRestore::MaxTotal)
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("declared size of %1").arg(e.name) };
        total += e.size;
    }
    if (total > ArchiveRestore::MaxTotal)
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("declared sizes above 4 GiB") };
    const QStorageInfo disk(dataFolder);
    if (!disk.isValid() || total > disk.bytesAvailable() - ArchiveRestore::FreeMargin)
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("not enough free space") };
}

void checkDatabase(const QString &file, const QByteArray &key)
{
    try {
        Database db;
        db.open(file, key);
        const QString check = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QStringLiteral("ok"))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("quick_check: ") + check };
        for (const Schema::Table &table : Schema::tables()) {
            if (!SchemaUpgrade::tablesItAdds().contains(table.name) && !db.hasTable(table.name))
                throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("no table ") + table.name };
        }
    } catch (const StoreError &e) {
        throw Stop { ArchiveRestore::Outcome::Refused, e.message() };
    }
    // Whatever mode the archived file had, the shop's database is its owner's alone.
    if (::chmod(local(file).constData(), 0600) != 0)
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("chmod of the staged database") };
}

// The manifest's text, when it is of a size a manifest has; empty otherwise
// (an archive of an earlier version has one without the invoice number).
QByteArray manifestText(zip_t *archive, const std::optional<Entry> &manifest)
{
    constexpr qint64 Largest = 1 << 20;
    if (!manifest || manifest->size <= 0 || manifest->size > Largest)
        return {};
    zip_file_t *in = zip_fopen_index(archive, manifest->index, 0);
    if (!in)
        throw Stop { ArchiveRestore::Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive)) };
    QByteArray text(manifest->size, '\0');
    const zip_int64_t got = zip_fread(in, text.data(), zip_uint64_t(text.size()));
    if (zip_fclose(in) != 0 || got != zip_int64_t(text.size()))
        throw Stop { ArchiveRestore::Outcome::Unreadable, QStringLiteral("manifest: CRC error") };
    return text;
}

// The last invoice number a database knows: its highest stored and its mark.
// A file of an earlier version may lack the numbers' field or the mark's table.
qlonglong lastInvoiceIn(const Database &db)
{
    const qlonglong highest = db.hasField(QStringLiteral("FactData"), QStringLiteral("idFact"), Qt::CaseInsensitive)
        ? InvoiceNumbering::highestStored(db)
        : 0;
    return std::max(highest, InvoiceNumbering::storedMark(db));
}

// The live database's last invoice number, 0 when there is none or it does not
// open: a damaged file is what a restore is for.
qlonglong liveLastInvoice(const QString &file, const QByteArray &key)
{
    if (!QFileInfo(file).isFile())
        return 0;
    try {
        Database db;
        db.open(file, key);
        return lastInvoiceIn(db);
    } catch (const StoreError &) {
        return 0;
    }
}

// Raises the staged database's mark to `number`, the table made when the
// archive is of an earlier version.
void raiseStagedMark(const QString &file, const QByteArray &key, qlonglong number)
{
    try {
        Database db;
        db.open(file, key);
        Transaction tx(db);
        FactIssuedTable::ensure(db);
        FactIssuedTable::raise(db, number);
        tx.commit();
    } catch (const StoreError &e) {
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("mark of the last invoice: ") + e.message() };
    }
}

// One file's way into the data folder, remembered so it can be walked back.
struct Swap {
    QString name;
    bool keptMovedAside = false; // an older *.before-restore, now in the staging folder
    bool liveKept = false; // the current file, now *.before-restore
    bool placed = false; // the staged file, now under the current name
};

} // namespace

ArchiveRestore::ArchiveRestore(const QString &dataFolder, const QByteArray &key)
    : m_dataFolder(dataFolder)
    , m_key(key)
{
}

ArchiveRestore::Result ArchiveRestore::run(const QString &archivePath)
{
    Result result;
    try {
        const QFileInfo info(archivePath);
        if (!info.isFile())
            throw Stop { Outcome::Refused, QStringLiteral("no archive file") };
        if (info.size() == 0)
            throw Stop { Outcome::Unreadable, QStringLiteral("empty file") };

        int code = 0;
        Archive archive(zip_open(local(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (!archive.get()) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw Stop { Outcome::Unreadable, text };
        }

        std::optional<Entry> manifest;
        const QList<Entry> entries = listEntries(archive.get(), manifest);
        const auto database = std::find_if(
            entries.cbegin(), entries.cend(), [](const Entry &e) { return e.name == ArchiveRules::DatabaseName; });
        if (database == entries.cend())
            throw Stop { Outcome::Refused, QStringLiteral("no database in the archive") };
        checkRoom(entries, m_dataFolder);

        Staging staging(m_dataFolder);
        if (staging.path().isEmpty())
            throw Stop { Outcome::Refused, QStringLiteral("no staging folder") };

        qint64 total = 0;
        for (const Entry &e : entries)
            total += e.size;
        qint64 done = 0;
        std::vector<char> buffer(ChunkSize);
        for (const Entry &e : entries) {
            if (m_progress)
                m_progress(e.name, total > 0 ? int(done * 100 / total) : 0);
            zip_file_t *in = zip_fopen_index(archive.get(), e.index, 0);
            if (!in)
                throw Stop { Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive.get())) };
            const QString staged = staging.path() + e.name;
            QFile out(staged);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
                zip_fclose(in);
                throw Stop { Outcome::Refused, out.errorString() };
            }
            qint64 written = 0;
            for (;;) {
                const zip_int64_t got = zip_fread(in, buffer.data(), ChunkSize);
                if (got < 0) {
                    const QString text = QString::fromLocal8Bit(zip_file_strerror(in));
                    zip_fclose(in);
                    throw Stop { Outcome::Unreadable, text };
                }
                if (got == 0)
                    break;
                // An entry that grows past what it declared is stopped at once:
                // the free space was checked against the declared sizes.
                if (written + got > e.size) {
                    zip_fclose(in);
                    throw Stop { Outcome::Refused, QStringLiteral("%1 is larger than declared").arg(e.name) };
                }
                if (out.write(buffer.data(), got) != got) {
                    zip_fclose(in);
                    throw Stop { Outcome::Refused, out.errorString() };
                }
                written += got;
                done += got;
            }
            // The CRC is compared at the end of the entry; a mismatch is an error here.
            if (zip_fclose(in) != 0)
                throw Stop { Outcome::Unreadable, QStringLiteral("%1: CRC error").arg(e.name) };
            if (written != e.size)
                throw Stop { Outcome::Unreadable, QStringLiteral("%1 is shorter than declared").arg(e.name) };
            if (!out.flush())
                throw Stop { Outcome::Refused, out.errorString() };
            out.close();
        }
        const QString stagedDatabase = staging.path() + ArchiveRules::DatabaseName;
        checkDatabase(stagedDatabase, m_key);

        // Numbers issued after the archive was made stay issued.
        qlonglong archiveLast = ArchiveWriter::lastInvoiceIn(manifestText(archive.get(), manifest));
        try {
            Database staged;
            staged.open(stagedDatabase, m_key);
            archiveLast = std::max(archiveLast, lastInvoiceIn(staged));
        } catch (const StoreError &e) {
            throw Stop { Outcome::Refused, e.message() };
        }
        const qlonglong issued
            = std::max(m_lastInvoice, liveLastInvoice(m_dataFolder + ArchiveRules::DatabaseName, m_key));
        result.archiveLastInvoice = archiveLast;
        result.lastInvoice = std::max(archiveLast, issued);
        if (archiveLast < issued && m_olderArchive && !m_olderArchive(archiveLast, issued))
            throw Stop { Outcome::Cancelled, QStringLiteral("older than the last invoice issued") };
        raiseStagedMark(stagedDatabase, m_key, result.lastInvoice);

        // Into place: every step a rename on one file system.
        QList<Swap> swaps;
        const auto rename = [this](const QString &from, const QString &to) {
            if (m_renameCheck && !m_renameCheck(to))
                return false;
            return ::rename(local(from).constData(), local(to).constData()) == 0;
        };
        const auto walkBack = [&] {
            for (auto it = swaps.crbegin(); it != swaps.crend(); ++it) {
                const QString live = m_dataFolder + it->name;
                const QString kept = live + QLatin1String(KeptSuffix);
                if (it->liveKept)
                    ::rename(local(kept).constData(), local(live).constData());
                else if (it->placed)
                    ::unlink(local(live).constData());
                if (it->keptMovedAside)
                    ::rename(local(staging.path() + it->name + QStringLiteral(".older")).constData(),
                        local(kept).constData());
            }
        };
        for (const Entry &e : entries) {
            Swap swap { e.name };
            const QString live = m_dataFolder + e.name;
            const QString kept = live + QLatin1String(KeptSuffix);
            bool ok = true;
            if (present(live)) {
                // The older kept copy waits in the staging folder until the
                // whole restore has succeeded: a way back needs it.
                if (present(kept)) {
                    ok = rename(kept, staging.path() + e.name + QStringLiteral(".older"));
                    swap.keptMovedAside = ok;
                }
                if (ok) {
                    ok = rename(live, kept);
                    swap.liveKept = ok;
                }
            }
            if (ok) {
                ok = rename(staging.path() + e.name, live);
                swap.placed = ok;
            }
            swaps.append(swap);
            if (!ok) {
                walkBack();
                throw Stop { Outcome::Refused, QStringLiteral("%1 cannot be put in place").arg(e.name) };
            }
            result.restored << e.name;
        }
        if (m_progress)
            m_progress(QString(), 100);
        result.outcome = Outcome::Restored;
    } catch (const Stop &stop) {
        result.outcome = stop.outcome;
        result.reason = stop.reason;
        result.restored.clear();
    }
    return result;
}
