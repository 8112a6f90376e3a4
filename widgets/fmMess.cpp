/*
 * A message passes through measuring, sizing, eliding and placing before the window is shown, and
 * a single-shot timer then hides it. One window is reused, so a new call to showMessage replaces
 * the text, the width, the position and the remaining time of the previous one.
 */
#include "widgets/fmMess.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int Width = 473;
// A longer message widens the window up to this, so that a sentence such as
// the invoice's reprint hint is read whole.
constexpr int MaxWidth = 900;
constexpr int Height = 25;
constexpr int Border = 1;
constexpr int Padding = 6;

} // namespace

fmMess::fmMess(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_panel(new QLabel(this))
{
    setObjectName(QStringLiteral("fmMess"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Width, Height);

    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setAlignment(Qt::AlignCenter);
    // Markup characters in a message, such as "<", appear as typed.
    m_panel->setTextFormat(Qt::PlainText);
    m_panel->setWordWrap(false);
    m_panel->setStyleSheet(QStringLiteral("QLabel#Panel1 {"
                                          " background-color: #fdf8e4;"
                                          " color: #202020;"
                                          " border: %1px solid #8c8c8c;"
                                          " padding: 0 %2px; }")
                               .arg(Border)
                               .arg(Padding));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void fmMess::showMessage(const QString &text, int msec, QWidget *over)
{
    m_text = text;
    // The window widens for a longer text; one too long even then loses its end
    // visibly rather than both ends silently.
    const QFontMetrics metrics(m_panel->font());
    const int frame = 2 * (Border + Padding);
    // With a frame of 14, a text 600 pixels wide gives 600 + 14 + 12 = 626; one of 300 stays at
    // 473.
    const int width = std::clamp(metrics.horizontalAdvance(text) + frame + 2 * Padding, Width, MaxWidth);
    setFixedSize(width, Height);
    m_panel->setText(metrics.elidedText(text, Qt::ElideRight, width - frame));

    // Without this, an earlier message's timer could hide a new one shown with msec 0.
    m_hideTimer.stop();
    // Needs the new width set above, since centring reads width().
    centreOver(over);
    show();
    raise();
    if (msec > 0)
        m_hideTimer.start(msec);
}

QString fmMess::text() const
{
    // The full message, even where the panel shows it elided.
    return m_text;
}

void fmMess::centreOver(QWidget *over)
{
    QRect area;
    if (over) {
        QWidget *window = over->window();
        // A top-level window counts with its frame; a child's position must first be mapped to
        // screen coordinates.
        area = over == window ? window->frameGeometry() : QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    } else {
        QWidget *active = QApplication::activeWindow();
        QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    // With no screen found, area stays invalid and the window isn't moved.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, Height / 2));
}
