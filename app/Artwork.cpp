#include "app/Artwork.h"

// Outside any namespace, as the resource registration needs.
static void registerArtwork()
{
    Q_INIT_RESOURCE(artwork);
}

static void loadResources()
{
    // The pictures live in a static library: its resources are registered by hand.
    static const bool loaded = (registerArtwork(), true);
    Q_UNUSED(loaded);
}

QIcon Artwork::icon()
{
    loadResources();
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/artwork/quillmar-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap Artwork::picture()
{
    loadResources();
    return QPixmap(QStringLiteral(":/artwork/splash.png"));
}
