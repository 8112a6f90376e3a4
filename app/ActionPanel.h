#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// A captioned panel of the main window's left column whose rich text carries
// named links; a click on a link reports its name.
class ActionPanel : public QFrame {
    Q_OBJECT

public:
    struct Link {
        QString text;
        QString name;
    };

    ActionPanel(const QString &caption, QWidget *parent = nullptr);

    // The text scrolls when it is taller than the panel.
    void setScrollable();
    QScrollArea *scrollArea() const { return m_scroll; }

    void setLinks(const QList<Link> &links);
    void setLinkEnabled(const QString &name, bool enabled);
    void setHtml(const QString &html);
    QString html() const;
    QLabel *body() const { return m_body; }
    // Where the mouse last was over the panel's text, in panel coordinates.
    QPoint lastMousePosition() const { return m_lastMouse; }

signals:
    void linkActivated(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void renderLinks();

    QLabel *m_caption;
    QLabel *m_body;
    QVBoxLayout *m_layout;
    QScrollArea *m_scroll = nullptr;
    QList<Link> m_links;
    QStringList m_disabled;
    QPoint m_lastMouse;
};
