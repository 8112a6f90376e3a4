/*
 * Turns a chosen JPEG into the shop's logo in two separate steps. prepare() decodes the file
 * through readJpeg(), asks LogoPlacement for the target size, then scales and encodes in memory,
 * giving an empty result at the first stage that fails. install() writes encoded bytes to disk and
 * reports failure by throwing instead.
 */
#include "app/LogoFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace LogoFile {

namespace {

// The reader's limit is the process's; it is put back as it was.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes)
        : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;

private:
    int m_previous;
};

} // namespace

QImage readJpeg(const QString &path)
{
    // Lives until the function returns, so the early exits restore the former limit too.
    const AllocationLimit limit(LogoPlacement::AllocationLimitMB);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != QByteArrayLiteral("jpeg"))
        return QImage();
    QImage picture;
    if (!reader.read(&picture))
        return QImage();
    return picture;
}

std::optional<Prepared> prepare(const QString &path)
{
    const QImage picture = readJpeg(path);
    if (picture.isNull())
        return std::nullopt;
    const auto placement = LogoPlacement::forPicture(picture.width(), picture.height());
    if (!placement)
        return std::nullopt;
    Prepared p;
    p.placement = *placement;
    p.picture = picture.scaled(placement->width, placement->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB888);
    // A failed scaling or conversion gives a null image, which must not reach the encoder.
    if (p.picture.isNull())
        return std::nullopt;
    QBuffer buffer(&p.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    writer.setQuality(90);
    if (!writer.write(p.picture))
        return std::nullopt;
    return p;
}

void install(const QString &logoPath, const QByteArray &jpeg)
{
    const QString backup = logoPath + QStringLiteral(".backup");
    // Copying comes before writing, so a failed copy throws while the current logo is still
    // untouched.
    if (!QFile::exists(backup) && QFile::exists(logoPath)) {
        QFile present(logoPath);
        if (!present.copy(backup))
            throw LogoError(QStringLiteral("Логото не може да бъде записано: ") + present.errorString());
    }
    QSaveFile file(logoPath);
    // A short write counts as a failure; without commit() QSaveFile drops its temporary file and
    // the old logo stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw LogoError(QStringLiteral("Логото не може да бъде записано: ") + file.errorString());
}

} // namespace LogoFile
