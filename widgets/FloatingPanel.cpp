/*
 * Builds a styled frame whose single vertical layout stacks the caption bar, the body and, once
 * addButtons() is called, the button row, so the row lands below the body even if controls are
 * added to the body later. Dragging runs through an event filter on the caption bar: the press
 * stores the grabbed point in panel coordinates, each move shifts the panel to keep that point
 * under the mouse, and the release clears it.
 */
#include "widgets/FloatingPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

FloatingPanel::FloatingPanel(const QString &objectName, const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The object name in the first selector keeps the border off the frames inside the panel,
    // labels among them. The other rules depend on the name given to the caption bar below.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: #f7f9fb; border: 1px solid #8fa3b8; }"
                                 "#PanelCaptionBar { background: #1f4e79; }"
                                 "#PanelCaptionBar QLabel { color: white; font-weight: bold; }"
                                 "#PanelCaptionBar QToolButton { color: white; border: none; font-size: 12pt;"
                                 " padding: 0 4px; }"
                                 "#PanelCaptionBar QToolButton:hover { background: #2f6aa0; }")
                      .arg(objectName));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);

    m_captionBar = new QWidget(this);
    m_captionBar->setObjectName(QStringLiteral("PanelCaptionBar"));
    m_captionBar->setAttribute(Qt::WA_StyledBackground);
    auto *bar = new QHBoxLayout(m_captionBar);
    bar->setContentsMargins(8, 5, 3, 5);
    auto *label = new QLabel(caption, m_captionBar);
    label->setObjectName(QStringLiteral("PanelCaption"));
    bar->addWidget(label, 1);
    layout->addWidget(m_captionBar);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(12, 8, 12, 8);
    layout->addLayout(m_body);
}

QToolButton *FloatingPanel::addCloseButton(const QString &objectName)
{
    auto *close = new QToolButton(m_captionBar);
    close->setObjectName(objectName);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Затваряне"));
    // The cast relies on the constructor having given the bar a QHBoxLayout. The caption's stretch
    // of 1 pushes the button to the right end.
    static_cast<QHBoxLayout *>(m_captionBar->layout())->addWidget(close);
    // The bar keeps its height with or without the button.
    m_captionBar->layout()->setContentsMargins(8, 1, 3, 1);
    return close;
}

QPair<QPushButton *, QPushButton *> FloatingPanel::addButtons(
    const QString &acceptText, const QString &acceptName, const QString &cancelText, const QString &cancelName)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addStretch(1);
    auto *accept = new QPushButton(acceptText, this);
    accept->setObjectName(acceptName);
    accept->setDefault(true);
    auto *cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(cancelName);
    row->addWidget(accept);
    row->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    return { accept, cancel };
}

void FloatingPanel::placeOver(const QRect &area, int lowestTop)
{
    // The centring below uses size(), so the panel must first take the size its contents ask for.
    adjustSize();
    QRect place(QPoint(0, 0), size());
    place.moveCenter(area.center());
    // Only the top is corrected and the size stays: a panel 300 high over an area from 0 to 200
    // would start near -50 and is moved down to `lowestTop`, reaching past the area's lower end.
    place.moveTop(std::max(place.top(), lowestTop));
    setGeometry(place);
    raise();
}

void FloatingPanel::setDraggable()
{
    m_captionBar->installEventFilter(this);
    m_captionBar->setCursor(Qt::SizeAllCursor);
}

bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_captionBar || !parentWidget())
        return QFrame::eventFilter(watched, event);
    // Other event types pass here too, so only the mouse cases may read this pointer.
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            m_grab = mouse->position().toPoint() + m_captionBar->pos();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (!m_grab.isNull() && (mouse->buttons() & Qt::LeftButton)) {
            // With the bar at the panel's corner, a panel at (100, 50) taken at (20, 5) and the
            // mouse now at (35, 12) in the bar: the parent point is (135, 62), less the grab (115,
            // 57).
            const QPoint wanted = mapToParent(mouse->position().toPoint() + m_captionBar->pos()) - m_grab;
            const QRect room = parentWidget()->rect();
            // std::clamp needs an upper bound no lower than the lower one, hence the inner max: a
            // panel wider than its parent stays at x 0.
            move(std::clamp(wanted.x(), 0, std::max(0, room.width() - width())),
                std::clamp(wanted.y(), 0, std::max(0, room.height() - height())));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_grab = QPoint();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
