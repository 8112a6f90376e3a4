/*
 * Sizes a splash window to its artwork, centres it on the primary screen and paints the picture
 * with the program version and a loading note over it.
 */
#include "app/SplashWindow.h"

#include "app/Artwork.h"
#include "common/Version.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(Artwork::icon());
    m_picture = Artwork::picture();
    // Widgets are sized in logical units, so the pixel size is divided by the device pixel ratio:
    // 960 by 540 at ratio 2 gives 480 by 270, the same as the fallback for a null picture.
    setFixedSize(m_picture.isNull() ? QSize(480, 270) : m_picture.size() / m_picture.devicePixelRatio());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawPixmap(rect(), m_picture);
    // The version is written over the picture, so a new version needs no new picture.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(0xd6, 0xe4, 0xf0));
    p.drawText(QRect(0, height() - 34, width() - 16, 20), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("версия ") + Version::text() + QStringLiteral("   ·   зареждане ..."));
}
