/*
 * Builds a zip of the given files beside the target and puts it in place by a rename. The files
 * still without a hash are hashed first, because the identity list holding the hashes becomes the
 * first entry. Entries are only registered at first; zip_close() then reads the sources, writes
 * the archive and drives the progress callback, so the sources, the list's buffer and the progress
 * state must last until it returns. After the rename the archive is opened again for its sizes.
 * Errors come back in the result, as a text and an ArchiveFailure.
 */
#include "archive/ArchiveWriter.h"

#include "archive/ArchiveRules.h"
#include "archive/Leftovers.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <zip.h>

namespace {

// The names must stand in the order the entries are added, since onProgress() finds the current
// file by position alone. `progress` points at the caller's function and owns nothing.
struct ProgressState {
    const ArchiveWriter::Progress *progress = nullptr;
    QStringList names;
};

// libzip reports the whole archive from 0 to 1, each entry taking an equal
// share in the order it writes them: the share tells which file is being written.
void onProgress(zip_t *, double done, void *data)
{
    const auto *state = static_cast<ProgressState *>(data);
    // An empty list has to stop here: the index below would be raised to 0 and read past its end.
    if (!state || !state->progress || !*state->progress || state->names.isEmpty())
        return;
    const qsizetype count = state->names.size();
    // With 4 names, 0.5 gives index 2, the third entry. At 1.0 the product is 4, one past the end,
    // so it is held to 3.
    const qsizetype index = std::min(count - 1, qsizetype(std::floor(done * double(count))));
    (*state->progress)(state->names.at(std::max<qsizetype>(0, index)), int(std::lround(done * 100.0)));
}

QString zipText(zip_t *archive)
{
    // The text is copied, so it outlives the archive handle that fail() discards.
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// Sums of the entries as the finished archive holds them.
bool measure(const QString &target, qint64 &uncompressed, qint64 &compressed)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return false;
    uncompressed = compressed = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // An entry whose sizes cannot be had is left out of both sums, so the two still cover the
        // same entries.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0) {
            uncompressed += qint64(st.size);
            compressed += qint64(st.comp_size);
        }
    }
    zip_close(archive);
    return true;
}

// What libzip's error says of the cause: the files are read while the
// archive is written, so a read error names the first of them that cannot be
// opened now; everything else is the writing of the archive.
ArchiveFailure failureOf(const zip_error_t &error, const QList<FileIdentity> &files)
{
    const int code = zip_error_code_zip(&error);
    const int system = zip_error_system_type(&error) == ZIP_ET_SYS ? zip_error_code_system(&error) : 0;
    if (code == ZIP_ER_READ || code == ZIP_ER_OPEN || code == ZIP_ER_CHANGED) {
        // The error does not name the file, so each source is tried again in order. When all of
        // them open, the system's code decides below: nonzero counts as a write failure, 0 as
        // Other.
        for (const FileIdentity &file : files) {
            QFile in(file.source);
            if (!in.open(QIODevice::ReadOnly))
                return ArchiveFailure::ofReading(file.name);
        }
    }
    return system != 0 ? ArchiveFailure::ofWriting(system) : ArchiveFailure(ArchiveFailure::Kind::Other);
}

} // namespace

bool ArchiveWriter::storedAsIs(const QString &name)
{
    return name == ArchiveRules::DatabaseName;
}

QByteArray ArchiveWriter::manifest(const QList<FileIdentity> &files, qlonglong lastInvoice)
{
    QString text = ArchiveRules::Title + QLatin1Char('\n');
    for (const FileIdentity &file : files)
        text += file.manifestLine() + QLatin1Char('\n');
    if (lastInvoice > 0)
        text += ArchiveRules::LastInvoiceLine + QLatin1Char('\t') + QString::number(lastInvoice) + QLatin1Char('\n');
    return text.toUtf8();
}

// Takes the largest positive number when the line occurs more than once: 95 and then 120 give 120.
// Lines with another number of fields, another label or an unreadable number are passed over.
qlonglong ArchiveWriter::lastInvoiceIn(const QByteArray &manifest)
{
    qlonglong last = 0;
    const QList<QByteArray> lines = manifest.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() != 2 || QString::fromUtf8(fields.at(0)) != ArchiveRules::LastInvoiceLine)
            continue;
        bool ok = false;
        const qlonglong number = fields.at(1).toLongLong(&ok);
        if (ok && number > 0)
            last = std::max(last, number);
    }
    return last;
}

ArchiveWriter::Result ArchiveWriter::write(
    const QString &target, QList<FileIdentity> files, const Progress &progress, qlonglong lastInvoice)
{
    Result result;
    for (FileIdentity &file : files) {
        // A hash already present is kept and its file is not read here. The list is the function's
        // own copy, so the caller's identities stay without the new hashes.
        if (file.sha256.isEmpty() && !file.hash(&result.error)) {
            result.failure = ArchiveFailure::ofReading(file.name);
            return result;
        }
    }

    const QString partial = Leftovers::partialPath(target);
    int code = 0;
    // Cleared so that a value left by some earlier call is not taken for the cause when zip_open()
    // fails.
    errno = 0;
    zip_t *archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // Only the code comes back from here; the system's own error is
        // still the one of the call that failed.
        const int system = errno;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result.error = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        result.failure = system != 0 ? ArchiveFailure::ofWriting(system) : ArchiveFailure(ArchiveFailure::Kind::Other);
        return result;
    }
    const auto fail = [&](const QString &text) {
        result.error = text;
        // The cause is read from the archive's error, so this must come before zip_discard(),
        // which frees the handle.
        result.failure = failureOf(*zip_get_error(archive), files);
        zip_discard(archive);
        return result;
    };

    const QByteArray title = ArchiveRules::Title.toUtf8();
    if (zip_set_archive_comment(archive, title.constData(), zip_uint16_t(title.size())) != 0)
        return fail(zipText(archive));

    // The buffer must live until zip_close has written it.
    const QByteArray list = manifest(files, lastInvoice);
    zip_source_t *listSource = zip_source_buffer(archive, list.constData(), zip_uint64_t(list.size()), 0);
    const QByteArray listName = ArchiveRules::ManifestName.toUtf8();
    const zip_int64_t listIndex
        = listSource ? zip_file_add(archive, listName.constData(), listSource, ZIP_FL_ENC_UTF_8) : -1;
    if (listIndex < 0) {
        // zip_file_add() takes over the source only when it succeeds; after a failure it is still
        // ours to free.
        if (listSource)
            zip_source_free(listSource);
        return fail(zipText(archive));
    }
    zip_set_file_compression(archive, zip_uint64_t(listIndex), ZIP_CM_DEFLATE, 1);

    ProgressState state;
    state.progress = &progress;
    // The identity list was added first, so its name comes first here too.
    state.names << ArchiveRules::ManifestName;
    for (const FileIdentity &file : files) {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file.source).constData(), 0, -1);
        const QByteArray name = file.name.toUtf8();
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            return fail(zipText(archive));
        }
        if (storedAsIs(file.name))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        // The time of the original, also when the bytes come from a snapshot.
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(file.modified.toSecsSinceEpoch()), 0);
        state.names << file.name;
    }
    // The callback comes at steps of about one percent, all of them during zip_close().
    zip_register_progress_callback_with_state(archive, 0.01, onProgress, nullptr, &state);

    // A failed zip_close() leaves the handle valid, so fail() can still read its error and discard
    // it. After a success the handle is gone, and the errors below are filled in by hand.
    if (zip_close(archive) != 0)
        return fail(zipText(archive));
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        const int system = errno;
        result.error = QString::fromLocal8Bit(std::strerror(system));
        result.failure = ArchiveFailure::ofWriting(system);
        QFile::remove(partial);
        return result;
    }

    // The archive holds the whole database: readable by its owner only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    if (!measure(target, result.uncompressedBytes, result.compressedBytes)) {
        result.error = QStringLiteral("the archive written cannot be read back");
        result.failure = ArchiveFailure(ArchiveFailure::Kind::Other);
        return result;
    }
    result.written = true;
    // An archive of nothing but empty bytes would divide by zero and keeps 0. From 1000 bytes to
    // 333 the division gives 33 and the result is 67; an archive larger than its contents can give
    // a negative figure.
    if (result.uncompressedBytes > 0)
        result.compressionPercent = int(100 - result.compressedBytes * 100 / result.uncompressedBytes);
    // The empty name with 100 marks the end, and is sent only after success.
    if (progress)
        progress(QString(), 100);
    return result;
}
