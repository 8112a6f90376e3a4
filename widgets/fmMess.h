#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The notice window: one line of text in a small captionless window that stays on
// top, to report a result or a missing input without a message box the operator
// has to dismiss. It never takes the focus from the field being typed in.
class fmMess : public QWidget {
    Q_OBJECT

public:
    explicit fmMess(QWidget *parent = nullptr);

    // Shows `text` centred over `over` (over the screen when null) and hides it after
    // `msec` milliseconds; 0 keeps it up until the caller hides it. Showing a new
    // message restarts the time. A caller that is about to block the event loop
    // (a long query) should let it paint first.
    void showMessage(const QString &text, int msec, QWidget *over = nullptr);

    QString text() const;

private:
    void centreOver(QWidget *over);

    QLabel *m_panel;
    QString m_text;
    QTimer m_hideTimer;
};
