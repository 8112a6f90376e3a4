/*
 * Draws the column captions with its own sort arrows and turns clicks into sort requests. The
 * header does not sort or change its keys itself: it emits sortRequested, and the arrows change
 * when setSortKeys hands it a new list. The modifiers of a click travel through m_clickModifiers
 * from the release handler to the sectionClicked connection. Painting and captionWidth share
 * indicatorWidth, so the room measured for an arrow is the room it is drawn in.
 */
#include "grid/GridHeader.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace {

// Air between a caption and the section's edges, beyond the style's own margin.
constexpr int LabelPadding = 3;

} // namespace

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(false);
    setMinimumSectionSize(24);

    // sectionClicked comes out of the base class's release handler, after the
    // modifiers of that very click were noted (the application-wide modifier state
    // is not reliable for synthetic clicks).
    connect(this, &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        emit sortRequested(logicalIndex, m_clickModifiers & (Qt::ShiftModifier | Qt::ControlModifier));
    });
}

// The order of the list is the order of precedence: the first key is painted as 1.
void GridHeader::setSortKeys(const QList<GridSortKey> &keys)
{
    m_keys = keys;
    viewport()->update();
}

int GridHeader::captionWidth(const QString &caption) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // With a margin of 4, an indicator of 22 and a caption of 60, this gives 60 + 2 * (4 + 3) + 22
    // + 2 = 98.
    return fontMetrics().horizontalAdvance(caption) + 2 * (margin + LabelPadding) + indicatorWidth() + 2;
}

int GridHeader::indicatorWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('0')) + 14;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;

    int place = -1;
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).column == logicalIndex)
            place = i;
    }

    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The style's own arrow stays off, since the arrow is painted by hand below.
    option.sortIndicator = QStyleOptionHeader::None;
    if (place >= 0) {
        // Keep the caption clear of the arrow drawn at the right.
        option.rect.setRight(rect.right() - indicatorWidth());
    }

    painter->save();
    // Drawn in two steps: the section's background over the full rectangle without text, then the
    // caption alone in the narrower one. Otherwise the background would stop short of the arrow.
    QStyleOptionHeader section = option;
    section.rect = rect;
    section.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
    option.rect
        = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).adjusted(LabelPadding, 0, -LabelPadding, 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    painter->restore();

    if (place < 0)
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int size = 7;
    const QRect zone(rect.right() - indicatorWidth() + 2, rect.top(), indicatorWidth() - 4, rect.height());
    const QPointF centre(zone.left() + size / 2.0 + 1, zone.center().y() + 0.5);
    QPainterPath arrow;
    // The y axis points down, so ascending has its base below the centre and its tip above it;
    // descending is the mirror image.
    if (m_keys.at(place).order == Qt::AscendingOrder) {
        arrow.moveTo(centre.x() - size / 2.0, centre.y() + size / 4.0);
        arrow.lineTo(centre.x() + size / 2.0, centre.y() + size / 4.0);
        arrow.lineTo(centre.x(), centre.y() - size / 2.0);
    } else {
        arrow.moveTo(centre.x() - size / 2.0, centre.y() - size / 4.0);
        arrow.lineTo(centre.x() + size / 2.0, centre.y() - size / 4.0);
        arrow.lineTo(centre.x(), centre.y() + size / 2.0);
    }
    arrow.closeSubpath();
    painter->fillPath(arrow, palette().color(QPalette::ButtonText));

    // A single key needs no number.
    if (m_keys.size() > 1) {
        QFont small = font();
        // A font sized in pixels reports -1 points, so the lower bound also gives it a valid size.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
        painter->setFont(small);
        painter->setPen(palette().color(QPalette::ButtonText));
        const QRect number(
            int(centre.x() + size / 2.0 + 1), zone.top(), zone.right() - int(centre.x() + size / 2.0), zone.height());
        painter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(place + 1));
    }
    painter->restore();
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Must be set before the base class runs, because sectionClicked is emitted inside that call,
    // and is cleared afterwards so that no later signal sees old modifiers.
    m_clickModifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
    m_clickModifiers = Qt::NoModifier;
}

void GridHeader::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested(event->globalPos());
    event->accept();
}
