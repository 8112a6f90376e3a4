/*
 * Shows a caption over one rich-text label that holds either a list of named links or free HTML.
 * The links and the disabled names are kept apart from the text, and renderLinks() rebuilds the
 * whole text from both after a change. Clicks come back through the label's own link signal, and
 * an event filter on the label records where the mouse was.
 */
#include "app/ActionPanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

ActionPanel::ActionPanel(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setProperty("actionPanel", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setProperty("panelCaption", true);
    m_body = new QLabel(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setTextFormat(Qt::RichText);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_body->setContentsMargins(10, 8, 10, 10);
    // Tracking makes moves arrive with no button held; the filter is needed because those events
    // go to the label and not to the panel.
    m_body->setMouseTracking(true);
    m_body->installEventFilter(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_body, 1);
    m_layout = layout;
    connect(m_body, &QLabel::linkActivated, this, &ActionPanel::linkActivated);
}

void ActionPanel::setScrollable()
{
    if (m_scroll)
        return;
    // A register may write more than the panel's height holds (long defect
    // and repair texts): the text scrolls instead of running off the column.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The label leaves the panel's layout before the scroll area takes it over as a child. The
    // event filter stays installed across the move.
    m_layout->removeWidget(m_body);
    m_scroll->setWidget(m_body);
    // QScrollArea::setWidget() turns background filling on, so it can only be switched off after
    // that call.
    m_body->setAutoFillBackground(false);
    m_layout->addWidget(m_scroll, 1);
}

void ActionPanel::setLinks(const QList<Link> &links)
{
    m_links = links;
    renderLinks();
}

// Names are kept whether or not a link carries them, so this may come before setLinks(), and the
// state outlives a new list. Each name is stored once at most.
void ActionPanel::setLinkEnabled(const QString &name, bool enabled)
{
    if (enabled)
        m_disabled.removeAll(name);
    else if (!m_disabled.contains(name))
        m_disabled << name;
    renderLinks();
}

void ActionPanel::renderLinks()
{
    QStringList lines;
    for (const Link &link : m_links) {
        // A command whose window is not there yet shows as plain grey text:
        // nothing to click that would do nothing.
        if (!isEnabled() || m_disabled.contains(link.name))
            lines << QStringLiteral("<span style=\"color:#9aa3ad\">%1</span>").arg(link.text.toHtmlEscaped());
        else
            lines << QStringLiteral("<a href=\"%1\" style=\"color:#1f4e79;text-decoration:none\">%2</a>")
                         .arg(link.name, link.text.toHtmlEscaped());
    }
    m_body->setText(QStringLiteral("<div style=\"line-height:160%\">") + lines.join(QStringLiteral("<br>"))
        + QStringLiteral("</div>"));
}

void ActionPanel::setHtml(const QString &html)
{
    // With the list empty, changeEvent() leaves this text alone when the panel is enabled or
    // disabled.
    m_links.clear();
    m_body->setText(html);
}

QString ActionPanel::html() const
{
    return m_body->text();
}

bool ActionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // The label may sit inside the scroll area, so the point is mapped up to the panel and
        // allows for scrolling.
        m_lastMouse = m_body->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return QFrame::eventFilter(watched, event);
}

void ActionPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // A panel turned off as a whole greys its links like single ones.
    if (event->type() == QEvent::EnabledChange && !m_links.isEmpty())
        renderLinks();
}
