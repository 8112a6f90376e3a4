#pragma once

#include <QPixmap>
#include <QWidget>

// The picture shown while the program starts: borderless, on top, centred.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
