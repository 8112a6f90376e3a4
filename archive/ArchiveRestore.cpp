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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <sys/statvfs.h>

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

// One mebibyte, the size of the copy buffer: entries pass through it in pieces and are not held
// whole in memory.
constexpr zip_uint64_t ChunkSize = 1 << 20;

struct Entry {
    // Entries are opened by this position, since `name` is only the base name and may differ from
    // the name inside the archive.
    zip_uint64_t index = 0;
    QString name;
    qint64 size = 0;
};

// A failure on the way: the outcome it leads to and why.
struct Stop {
    ArchiveRestore::Outcome outcome;
    QString reason;
    QString shown;
};

using AR = ArchiveRestore;

// The encoded form that the POSIX and libzip calls take. constData() of an unnamed result is valid
// only until the end of the full expression, so pass it straight to the call.
QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// lstat looks at the name itself, so a dangling link counts as present and is moved aside like a
// file. A check that follows links would report it missing, and the rename into place would
// replace it without a kept copy.
bool present(const QString &path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0;
}

// The base name of an entry that may be written into the data folder, or
// empty when its name is not one a restore may follow.
QString safeBaseName(const QString &raw)
{
    // "data/shop.mdb" passes and gives "shop.mdb"; "../shop.mdb", "/shop.mdb" and "C:shop.mdb"
    // give an empty string. So does a folder entry such as "data/", because nothing follows its
    // last slash. Two dots anywhere are enough to refuse a name.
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
    // An archive made on Unix keeps the file mode in the upper 16 bits of the attributes. A link
    // with mode 0120777 masked with S_IFMT leaves 0120000, which is S_IFLNK.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Owns the handle, so each way out of run(), a thrown Stop included, releases it. A null handle is
// allowed: run() wraps the result of zip_open before testing it.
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
    // From the swap's record on, the record owns the folder.
    void release() { m_path.clear(); }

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
            throw Stop { AR::Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive)), AR::DamagedText };
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw Stop { ArchiveRestore::Outcome::Unreadable, QStringLiteral("entry %1 without a name or size").arg(i),
                AR::DamagedText };
        const QString raw = QString::fromUtf8(st.name);
        const QString name = safeBaseName(raw);
        if (name.isEmpty())
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("unsafe name %1").arg(raw), AR::BadNameText };
        if (isSymbolicLink(archive, index))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("symbolic link %1").arg(raw),
                AR::BadNameText };
        if (seen.contains(name))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("%1 twice").arg(name), AR::BadNameText };
        seen << name;
        if (name == ArchiveRules::ManifestName) {
            manifest = Entry { index, name, qint64(st.size) };
            continue; // the identity list stays in the archive
        }
        if (!ArchiveRules::restorableNames().contains(name))
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("unknown name %1").arg(raw),
                AR::BadNameText };
        entries.append({ index, name, qint64(st.size) });
    }
    return entries;
}

void checkRoom(const QList<Entry> &entries, const QString &dataFolder, const AR::FreeSpace &freeSpace)
{
    qint64 total = 0;
    for (const Entry &e : entries) {
        if (e.size < 0 || e.size > ArchiveRestore::MaxTotal)
            throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("declared size of %1").arg(e.name),
                AR::DamagedText };
        total += e.size;
    }
    if (total > ArchiveRestore::MaxTotal)
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("declared sizes above 4 GiB"), AR::DamagedText };
    // Where the free space cannot be known the restore goes on: a full disk
    // is then caught by the writing itself.
    const std::optional<qint64> available = freeSpace(dataFolder);
    if (available && total > *available - ArchiveRestore::FreeMargin)
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("not enough free space"), AR::NoSpaceText };
}

// Why an upgrade refused a file, in the operator's words: a document number
// an earlier version let through is named; anything else is the engine's.
QString upgradeProblem(const Database &db, const StoreError &error)
{
    try {
        for (const QString &table : { QStringLiteral("FactData"), QStringLiteral("FactStocks") }) {
            if (!db.hasTable(table) || !db.hasField(table, QStringLiteral("FactNo"), Qt::CaseInsensitive))
                continue;
            const QVariant number = db.scalar(QStringLiteral("SELECT FactNo FROM %1 WHERE trim(FactNo) = '' "
                                                             "OR trim(FactNo) GLOB '*[^0-9]*' LIMIT 1")
                                                  .arg(Database::quoted(table)));
            if (number.isValid())
                return QStringLiteral("номерът на документ „%1“ не е число.").arg(number.toString().trimmed());
        }
    } catch (const StoreError &) {
        // The engine's own text below.
    }
    return QStringLiteral("грешка на базата данни (%1).").arg(error.message());
}

// Opens the staged file as the program will: with the key, whole, with the
// shop's tables, and brought up to date. An archive whose database the
// upgrade refuses would leave the program without a database once in place.
void checkDatabase(const QString &file, const QByteArray &key)
{
    Database db;
    try {
        db.open(file, key);
    } catch (const StoreError &e) {
        // The entry's CRC was right: the bytes are those archived, and a file
        // that does not open with the key is another shop's (or no database).
        throw Stop { AR::Outcome::Refused, e.message(), AR::OtherKeyText };
    }
    try {
        const QString check = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QStringLiteral("ok"))
            throw Stop { AR::Outcome::Refused, QStringLiteral("quick_check: ") + check, AR::DamagedText };
        for (const Schema::Table &table : Schema::tables()) {
            if (!SchemaUpgrade::tablesItAdds().contains(table.name) && !db.hasTable(table.name))
                throw Stop { AR::Outcome::Refused, QStringLiteral("no table ") + table.name, AR::ForeignText };
        }
    } catch (const StoreError &e) {
        throw Stop { AR::Outcome::Refused, e.message(), AR::DamagedText };
    }
    try {
        SchemaUpgrade::run(db);
    } catch (const StoreError &e) {
        throw Stop { AR::Outcome::Refused, QStringLiteral("upgrade: ") + e.message(),
            AR::NotUpgradableText.arg(upgradeProblem(db, e)) };
    }
    db.close();
    // Whatever mode the archived file had, the shop's database is its owner's alone.
    if (::chmod(local(file).constData(), 0600) != 0)
        throw Stop { AR::Outcome::Refused, QStringLiteral("chmod of the staged database"), AR::WriteFailedText };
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
        throw Stop { AR::Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive)), AR::DamagedText };
    QByteArray text(manifest->size, '\0');
    const zip_int64_t got = zip_fread(in, text.data(), zip_uint64_t(text.size()));
    if (zip_fclose(in) != 0 || got != zip_int64_t(text.size()))
        throw Stop { ArchiveRestore::Outcome::Unreadable, QStringLiteral("manifest: CRC error"), AR::DamagedText };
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
        throw Stop { ArchiveRestore::Outcome::Refused, QStringLiteral("mark of the last invoice: ") + e.message(),
            AR::WriteFailedText };
    }
}

// What a failed write into the staging folder says: a full disk is named.
Stop writeStop(const QFile &out)
{
    return Stop { AR::Outcome::Refused, out.errorString(),
        out.error() == QFileDevice::ResourceError ? AR::NoSpaceText : AR::WriteFailedText };
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

} // namespace

// `dataFolder` must end with a separator, because file names are appended to it directly: "/data"
// would give "/datashop.mdb".
ArchiveRestore::ArchiveRestore(const QString &dataFolder, const QByteArray &key)
    : m_dataFolder(dataFolder)
    , m_key(key)
{
}

std::optional<qint64> ArchiveRestore::freeSpace(const QString &folder)
{
    // Read from the folder itself: the mount table may not show its mount
    // (a chroot, a container), and then nothing else knows it.
    struct statvfs disk;
    if (::statvfs(local(folder).constData(), &disk) != 0)
        return std::nullopt;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

ArchiveRestore::Result ArchiveRestore::run(const QString &archivePath)
{
    Result result;
    try {
        const QFileInfo info(archivePath);
        if (!info.isFile())
            throw Stop { Outcome::Refused, QStringLiteral("no archive file"), NoFileText };
        if (info.size() == 0)
            throw Stop { Outcome::Unreadable, QStringLiteral("empty file"), DamagedText };

        int code = 0;
        Archive archive(zip_open(local(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (!archive.get()) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw Stop { Outcome::Unreadable, text, DamagedText };
        }

        std::optional<Entry> manifest;
        const QList<Entry> entries = listEntries(archive.get(), manifest);
        const auto database = std::find_if(
            entries.cbegin(), entries.cend(), [](const Entry &e) { return e.name == ArchiveRules::DatabaseName; });
        if (database == entries.cend())
            throw Stop { Outcome::Refused, QStringLiteral("no database in the archive"), NoDatabaseText };
        checkRoom(entries, m_dataFolder, m_freeSpace ? m_freeSpace : FreeSpace(&ArchiveRestore::freeSpace));

        Staging staging(m_dataFolder);
        if (staging.path().isEmpty())
            throw Stop { Outcome::Refused, QStringLiteral("no staging folder"), NotWritableText };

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
                throw Stop { Outcome::Unreadable, QString::fromLocal8Bit(zip_strerror(archive.get())), DamagedText };
            const QString staged = staging.path() + e.name;
            QFile out(staged);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
                zip_fclose(in);
                throw writeStop(out);
            }
            qint64 written = 0;
            for (;;) {
                const zip_int64_t got = zip_fread(in, buffer.data(), ChunkSize);
                if (got < 0) {
                    const QString text = QString::fromLocal8Bit(zip_file_strerror(in));
                    zip_fclose(in);
                    throw Stop { Outcome::Unreadable, text, DamagedText };
                }
                if (got == 0)
                    break;
                // An entry that grows past what it declared is stopped at once:
                // the free space was checked against the declared sizes.
                if (written + got > e.size) {
                    zip_fclose(in);
                    throw Stop { Outcome::Refused, QStringLiteral("%1 is larger than declared").arg(e.name),
                        DamagedText };
                }
                if (out.write(buffer.data(), got) != got) {
                    zip_fclose(in);
                    throw writeStop(out);
                }
                written += got;
                done += got;
            }
            // The CRC is compared at the end of the entry; a mismatch is an error here.
            if (zip_fclose(in) != 0)
                throw Stop { Outcome::Unreadable, QStringLiteral("%1: CRC error").arg(e.name), DamagedText };
            if (written != e.size)
                throw Stop { Outcome::Unreadable, QStringLiteral("%1 is shorter than declared").arg(e.name),
                    DamagedText };
            if (!out.flush())
                throw writeStop(out);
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
            throw Stop { Outcome::Refused, e.message(), DamagedText };
        }
        const qlonglong issued
            = std::max(m_lastInvoice, liveLastInvoice(m_dataFolder + ArchiveRules::DatabaseName, m_key));
        result.archiveLastInvoice = archiveLast;
        result.lastInvoice = std::max(archiveLast, issued);
        if (archiveLast < issued && m_olderArchive && !m_olderArchive(archiveLast, issued))
            throw Stop { Outcome::Cancelled, QStringLiteral("older than the last invoice issued"), QString() };
        raiseStagedMark(stagedDatabase, m_key, result.lastInvoice);

        // The data about to be replaced goes into an archive of its own
        // first: a wrong archive restored can itself be undone.
        if (m_keepCurrent) {
            const Kept kept = m_keepCurrent();
            if (!kept.made)
                throw Stop { Outcome::Refused, QStringLiteral("current data not archived: ") + kept.reason,
                    KeepFailedText.arg(kept.reason) };
            result.keptArchive = kept.path;
        }

        // Into place: every step a rename on one file system, under a record
        // that lets the next start finish or undo a swap cut short.
        QList<RestoreJournal::File> placed;
        QStringList aside;
        for (const Entry &e : entries) {
            placed.append({ e.name, sha256Of(staging.path() + e.name) });
            if (present(m_dataFolder + e.name))
                aside << e.name;
        }
        RestoreJournal journal(m_dataFolder, staging.path());
        journal.plan(placed, aside);
        journal.setRenameCheck(m_renameCheck);
        if (m_beforeSwap)
            m_beforeSwap();
        QString error;
        if (!journal.write(&error))
            throw Stop { Outcome::Refused, QStringLiteral("swap record: ") + error, NotWritableText };
        staging.release();
        if (!journal.forward(m_stepHook)) {
            // Left for the next start when even the way back fails.
            journal.undo();
            throw Stop { Outcome::Refused, QStringLiteral("the files cannot be put in place"), SwapFailedText };
        }
        for (const Entry &e : entries)
            result.restored << e.name;
        if (m_progress)
            m_progress(QString(), 100);
        result.outcome = Outcome::Restored;
    } catch (const Stop &stop) {
        result.outcome = stop.outcome;
        result.reason = stop.reason;
        result.shown = stop.shown;
        result.restored.clear();
    }
    return result;
}
