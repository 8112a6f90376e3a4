/*
 * Paints a grid cell in one of three ways, chosen in paint(): as a slice of a group header, as a
 * plain cell, or as a cell with a preview line below it. The base class paints the content of
 * ordinary cells and calls back into initStyleOption() for the status picture. Grid lines come
 * last in each way, since the backgrounds would otherwise cover them.
 */
#include "grid/GridDelegate.h"

#include "grid/GridModel.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

GridDelegate::GridDelegate(GridView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QColor GridDelegate::gridLineColor()
{
    return QColor(0xD4, 0xD8, 0xDE);
}

QColor GridDelegate::groupBackground()
{
    return QColor(0xE3, 0xEA, 0xF3);
}

QColor GridDelegate::previewColor()
{
    return QColor(0x2F, 0x55, 0x8C);
}

// Anything that is not an icon, pixmap or image is taken as a path. The cache is shared by all
// delegates and has no lock, so call this from the GUI thread only. Entries are not replaced: a
// path keeps the icon it first got.
QIcon GridDelegate::pictureIcon(const QVariant &picture)
{
    if (!picture.isValid())
        return QIcon();
    if (picture.typeId() == QMetaType::QIcon)
        return picture.value<QIcon>();
    if (picture.typeId() == QMetaType::QPixmap)
        return QIcon(picture.value<QPixmap>());
    if (picture.typeId() == QMetaType::QImage)
        return QIcon(QPixmap::fromImage(picture.value<QImage>()));
    // Paths repeat on every row of a status column: load each image once.
    static QHash<QString, QIcon> loaded;
    const QString path = picture.toString();
    auto it = loaded.constFind(path);
    if (it == loaded.constEnd())
        it = loaded.insert(path, QIcon(path));
    return *it;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call goes first because it fills in the option from the model; the picture set
    // afterwards then wins over a decoration from there.
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant picture = index.data(GridModel::PictureRole);
    if (picture.isValid()) {
        option->icon = pictureIcon(picture);
        if (!option->icon.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            // Leaves a margin in low rows: a line height of 20 gives a side of 14, and from 22 up
            // it stays 16.
            const int side = std::min(16, m_view->lineHeight() - 6);
            option->decorationSize = QSize(side, side);
        }
    }
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(GridModel::RowKindRole).toInt() == GridModel::GroupRow) {
        paintGroupRow(painter, option, index);
        return;
    }

    const QString preview = m_view->hasPreview() ? index.data(GridModel::PreviewRole).toString() : QString();
    if (!m_view->hasPreview()) {
        QStyledItemDelegate::paint(painter, option, index);
        paintLines(painter, option.rect, option.rect.bottom());
        return;
    }

    // The selection covers the preview line as well; the cell's own content stays
    // in the first line.
    QStyleOptionViewItem full = option;
    initStyleOption(&full, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &full, painter, widget);

    // With the height cut to one line, the base class centres the content in the first line and
    // not in the whole row. It gets a copy of `option`, not `full`, because it runs
    // initStyleOption() itself.
    QStyleOptionViewItem top = option;
    top.rect.setHeight(m_view->lineHeight());
    QStyledItemDelegate::paint(painter, top, index);

    if (!preview.isEmpty()) {
        painter->save();
        painter->setClipRect(option.rect);
        const int left = m_view->rowTextLeft() + 18;
        // The same rectangle results in every cell of the row, so the slices join up. With a row
        // top of 100, a row height of 40 and a line height of 22 it starts at 119 and is 20 high,
        // so it ends at 138, just above the bottom grid line at 139.
        const QRect line(left, option.rect.top() + m_view->lineHeight() - 3, m_view->viewport()->width() - left - 4,
            option.rect.height() - m_view->lineHeight() + 2);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : previewColor());
        QFont font = option.font;
        font.setItalic(true);
        painter->setFont(font);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, preview);
        painter->restore();
    }
    // The vertical line stops at the last pixel of the first line, so it does not cut through the
    // preview text.
    paintLines(painter, option.rect, option.rect.top() + m_view->lineHeight() - 1);
}

void GridDelegate::paintGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.brush(QPalette::Highlight) : QBrush(groupBackground()));
    painter->setClipRect(option.rect);
    const int left = m_view->rowTextLeft() + 6;
    // The height is limited to one line, so the text stays at the top when the row is taller. No
    // vertical line is drawn in these rows, as it would cross the text.
    const QRect text(left, option.rect.top(), m_view->viewport()->width() - left,
        std::min(option.rect.height(), m_view->lineHeight()));
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(GridModel::GroupTextRole).toString());
    painter->setPen(gridLineColor());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void GridDelegate::paintLines(QPainter *painter, const QRect &cell, int verticalBottom) const
{
    painter->save();
    painter->setPen(gridLineColor());
    painter->drawLine(cell.topRight(), QPoint(cell.right(), verticalBottom));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}
