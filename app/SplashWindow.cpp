#include "app/SplashWindow.h"

#include "common/Version.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(480, 270);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    background.setColorAt(1, QColor(0x12, 0x2e, 0x4a));
    p.fillRect(rect(), background);

    // A stylised wrench-and-gear mark on the left.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xa9, 0x00));
    p.drawEllipse(QPoint(88, 118), 46, 46);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.drawEllipse(QPoint(88, 118), 18, 18);
    p.setBrush(QColor(0xf2, 0xa9, 0x00));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(88, 118);
        p.rotate(i * 45);
        p.drawRoundedRect(QRectF(-8, -60, 16, 20), 3, 3);
        p.restore();
    }

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(160, 70, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, Version::applicationTitle());
    QFont subtitle(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(subtitle);
    p.setPen(QColor(0xd6, 0xe4, 0xf0));
    p.drawText(QRect(162, 122, 300, 44), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Сервизна дейност и продажби\nна уреди втора употреба"));
    QFont small(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(small);
    p.drawText(QRect(0, height() - 34, width() - 16, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("версия ") + Version::text() + QStringLiteral("   ·   зареждане ..."));
    p.setPen(QColor(0xf2, 0xa9, 0x00));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
