/*
 * Paints the model's totals as boxed cells, one row of them for each line of totals. It stores no
 * text or positions: every paint reads the texts from the view's model and the places from its
 * horizontal header, so a change in either appears at the next repaint. textAt and paintEvent both
 * ask the model's totalText, which keeps the reported text equal to the painted one.
 */
#include "grid/GridFooter.h"

#include "grid/GridDelegate.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

GridFooter::GridFooter(GridView *view)
    : QWidget(view)
    , m_view(view)
{
    setObjectName(QStringLiteral("gridFooter"));
    setAutoFillBackground(false);
}

QString GridFooter::textAt(int logicalIndex, int line) const
{
    return m_view->gridModel()->totalText(logicalIndex, line);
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

    // At least one line, so the division below cannot divide by zero.
    const int lines = std::max(model->totalLineCount(), 1);
    // Height 50 with three lines gives 48 / 3 = 16, so the lines start at 1, 17 and 33.
    const int lineHeight = (height() - 2) / lines;
    for (int line = 0; line < lines; ++line) {
        const int top = 1 + line * lineHeight;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QString text = model->totalText(logical, line);
            if (text.isEmpty())
                continue;
            // Already includes scrolling and moved columns, and is negative for a column partly
            // off to the left.
            const int x = header->sectionViewportPosition(logical);
            const int w = header->sectionSize(logical);
            if (x + w < 0 || x > width())
                continue;
            // The outline adds one pixel to the rectangle, so a section 80 wide gets a box
            // covering 1 to 78, with a free pixel on either side.
            const QRect cell(x + 1, top + 2, w - 3, lineHeight - 4);
            painter.setPen(GridDelegate::gridLineColor().darker(115));
            painter.setBrush(pal.color(QPalette::Base));
            painter.drawRect(cell);
            painter.setPen(pal.color(QPalette::Text));
            const Qt::Alignment align = model->column(logical).horizontalAlignment() | Qt::AlignVCenter;
            painter.drawText(cell.adjusted(4, 0, -4, 0), int(align) | Qt::TextSingleLine, text);
        }
    }
}
