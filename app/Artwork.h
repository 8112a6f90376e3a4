#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn by app/artwork/make_artwork.cpp.
namespace Artwork {
// The program's icon, at every size the desktop asks for.
QIcon icon();
// The picture of the splash window and the about box.
QPixmap picture();
} // namespace Artwork
