#pragma once

#include <QMainWindow>

// The main window: the one entry to every register and dialog.
class srvMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit srvMain(QWidget *parent = nullptr);

    // Normal and centred on a screen wider than 1024 pixels, otherwise
    // maximised with its restored position at 5,5.
    void place(const QRect &screen);

    static constexpr int DesignedWidth = 1137;
    static constexpr int DesignedHeight = 723;

    // Brings the window to the front when a second start asks for it.
    void bringToFront();
};
