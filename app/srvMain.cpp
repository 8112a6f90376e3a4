#include "app/srvMain.h"

#include <QGuiApplication>
#include <QScreen>

srvMain::srvMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("srvMain"));
    setMinimumSize(980, 675);
    resize(DesignedWidth, DesignedHeight);
}

void srvMain::place(const QRect &screen)
{
    if (screen.width() > 1024) {
        resize(DesignedWidth, DesignedHeight);
        move(screen.x() + (screen.width() - DesignedWidth) / 2, screen.y() + (screen.height() - DesignedHeight) / 2);
        setWindowState(windowState() & ~Qt::WindowMaximized);
    } else {
        move(screen.topLeft() + QPoint(5, 5));
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void srvMain::bringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
