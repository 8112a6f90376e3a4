#pragma once

#include "common/ShopError.h"
#include "settings/LogoPlacement.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A logo that could not be written into the data folder.
class LogoError : public ShopError {
public:
    using ShopError::ShopError;
};

// The shop's logo file: a chosen picture read, scaled for the documents and
// written as the data folder's logo.jpg.
namespace LogoFile {

// The picture in `path` when its content is a JPEG (whatever the name says)
// that decodes within LogoPlacement::AllocationLimitMB; a null image otherwise.
QImage readJpeg(const QString &path);

struct Prepared {
    LogoPlacement::Placement placement;
    QImage picture; // scaled, 24-bit colour
    QByteArray jpeg; // the picture encoded, what logo.jpg receives
};

// The chosen picture placed, scaled and encoded; nothing when it is no
// usable JPEG.
std::optional<Prepared> prepare(const QString &path);

// Writes `jpeg` as `logoPath`. The logo that was there before the first
// change is kept once as logo.jpg.backup and never overwritten. The new file
// replaces the old one whole or not at all. Throws LogoError.
void install(const QString &logoPath, const QByteArray &jpeg);

} // namespace LogoFile
