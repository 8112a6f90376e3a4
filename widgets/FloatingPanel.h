#pragma once

#include <QFrame>
#include <QPair>
#include <QPoint>

class QPushButton;
class QToolButton;
class QVBoxLayout;

// A small panel that floats over a window's list like a window of its own: a
// caption bar (with a close button when asked for), the panel's controls, and
// its buttons at the bottom right. The window shows, places and hides it.
class FloatingPanel : public QFrame {
    Q_OBJECT

public:
    FloatingPanel(const QString &objectName, const QString &caption, QWidget *parent);

    // Where the panel's own controls go.
    QVBoxLayout *body() const { return m_body; }
    // The × at the right end of the caption bar.
    QToolButton *addCloseButton(const QString &objectName);
    // The default button and the cancelling one, in this order at the bottom right.
    QPair<QPushButton *, QPushButton *> addButtons(
        const QString &acceptText, const QString &acceptName, const QString &cancelText, const QString &cancelName);

    // Lets the operator move the panel by dragging its caption bar, within its
    // parent, to see what it covers.
    void setDraggable();

    // Centred over `area` (the parent's coordinates), its top never above
    // `lowestTop`, and raised above its siblings.
    void placeOver(const QRect &area, int lowestTop = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_captionBar;
    QPoint m_grab; // where in the panel the caption bar was taken; null when not dragging
    QVBoxLayout *m_body;
};
