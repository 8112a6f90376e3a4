/*
 * Describes files for the archive's identity list and computes their SHA-256. The metadata comes
 * from the file system first; hashing and copying then both go through one read loop, which
 * replaces the size with the number of bytes really read. Failures come back as false, with the
 * system's text in the optional error string.
 */
#include "archive/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t ChunkSize = 1 << 20;

// A file descriptor closed on every way out.
struct Fd {
    // A negative value means there is nothing to close: a failed open, or a descriptor already
    // closed by hand.
    int fd = -1;
    explicit Fd(int f)
        : fd(f)
    {
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

struct DigestDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Reads errno, so it has to be called straight after the failed system call, before another one
// changes it.
QString systemError(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Reads `in` to its end, hashing, and writes everything to `out` when it is
// open. OpenSSL's SHA-256 uses the processor's own instructions where there
// are any: the database is hashed at close to the speed of copying it.
bool stream(int in, int out, FileIdentity &identity, QString *error)
{
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
        if (error)
            *error = QStringLiteral("SHA-256 is not available");
        return false;
    }
    // One buffer for the program's life: a fresh megabyte for every file
    // costs a page fault for each of its pages.
    static std::vector<char> buffer(ChunkSize);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        // A signal can interrupt a read before it delivers anything; that is no error, and the
        // read is simply repeated.
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = systemError(QStringLiteral("read"));
            return false;
        }
        if (got == 0)
            break;
        EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(got));
        total += got;
        // A write may take less than it was given. With 1048576 bytes read and 1000000 accepted,
        // the next round writes the remaining 48576. With `out` at -1 the loop is skipped and the
        // bytes are only hashed.
        for (ssize_t done = 0; out >= 0 && done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (error)
                    *error = systemError(QStringLiteral("write"));
                return false;
            }
            done += put;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    // Set only after the whole input has gone through, so a failed read or write leaves the
    // identity's hash and size untouched. SHA-256 fills 32 bytes of the larger digest array.
    identity.sha256 = QByteArray(reinterpret_cast<const char *>(digest), int(length));
    identity.size = total;
    return true;
}

} // namespace

FileIdentity FileIdentity::of(const QString &path)
{
    const QFileInfo info(path);
    FileIdentity id;
    id.name = info.fileName();
    id.source = info.absoluteFilePath();
    id.originalPath = id.source;
    id.modified = info.lastModified();
    id.size = info.size();
    return id;
}

bool FileIdentity::hash(QString *error)
{
    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        if (error)
            *error = systemError(source);
        return false;
    }
    return stream(in.fd, -1, *this, error);
}

bool FileIdentity::copy(const QString &from, const QString &to, FileIdentity &identity, QString *error)
{
    Fd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        if (error)
            *error = systemError(from);
        return false;
    }
    // O_EXCL makes an existing target an error instead of overwriting it. If a later step fails,
    // the partial file stays for the caller to remove.
    Fd out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0) {
        if (error)
            *error = systemError(to);
        return false;
    }
    if (!stream(in.fd, out.fd, identity, error))
        return false;
    // Closed by hand because close can still report a failed write, which the destructor would
    // ignore. Setting the descriptor to -1 on both ways out keeps the destructor from closing it
    // again.
    if (::close(out.fd) != 0) {
        out.fd = -1;
        if (error)
            *error = systemError(to);
        return false;
    }
    out.fd = -1;
    return true;
}

// The hash is written as 64 hexadecimal digits, or as an empty field when the file has not been
// read. UTC makes the time independent of the machine's zone.
QString FileIdentity::manifestLine() const
{
    return name + QLatin1Char('\t') + QString::fromLatin1(sha256.toHex()) + QLatin1Char('\t') + QString::number(size)
        + QLatin1Char('\t') + modified.toUTC().toString(Qt::ISODateWithMs) + QLatin1Char('\t') + originalPath;
}
