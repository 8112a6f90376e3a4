#include "grid/GridFooter.h"

#include "grid/GridDelegate.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(GridView *view)
    : QWidget(view)
    , m_view(view)
{
    setObjectName(QStringLiteral("gridFooter"));
    setAutoFillBackground(false);
}

QString GridFooter::textAt(int logicalIndex) const
{
    return m_view->gridModel()->totalText(logicalIndex);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());

    const QHeaderView *header = m_view->horizontalHeader();
    const GridModel *model = m_view->gridModel();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);

    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QString text = model->totalText(logical);
        if (text.isEmpty())
            continue;
        const int x = header->sectionViewportPosition(logical);
        const int w = header->sectionSize(logical);
        if (x + w < 0 || x > width())
            continue;
        const QRect cell(x + 1, 3, w - 3, height() - 6);
        painter.setPen(GridDelegate::gridLineColor().darker(115));
        painter.setBrush(pal.color(QPalette::Base));
        painter.drawRect(cell);
        painter.setPen(pal.color(QPalette::Text));
        const Qt::Alignment align = model->column(logical).horizontalAlignment() | Qt::AlignVCenter;
        painter.drawText(cell.adjusted(4, 0, -4, 0), int(align) | Qt::TextSingleLine, text);
    }
}
