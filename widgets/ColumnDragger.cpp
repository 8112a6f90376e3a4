/*
 * Filters the mouse events of a table's viewport and turns a left drag on a column's edge into a
 * new section width. The press stores the column, the mouse position and the width at that moment.
 * From then until the release m_column is 0 or above, and that decides whether a move resizes the
 * column or only updates the cursor.
 */
#include "widgets/ColumnDragger.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

ColumnDragger::ColumnDragger(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // on hover.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

bool ColumnDragger::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = int(mouse->position().x());
        if (m_column >= 0) {
            // Measured from the press, not from the last move: a column 100 wide taken at x 250 is
            // 130 wide at x 280. It stops shrinking at 24.
            m_view->horizontalHeader()->resizeSection(m_column, qMax(24, m_width + x - m_start));
            return true;
        }
        if (columnEndingAt(x) >= 0)
            m_view->viewport()->setCursor(Qt::SplitHCursor);
        else
            m_view->viewport()->unsetCursor();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int column = columnEndingAt(int(mouse->position().x()));
        if (column < 0 || mouse->button() != Qt::LeftButton)
            return false;
        m_column = column;
        m_start = int(mouse->position().x());
        m_width = m_view->horizontalHeader()->sectionSize(column);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A combo box would take the release for a pick and close its list.
        if (m_column < 0)
            return false;
        m_column = -1;
        return true;
    default:
        return false;
    }
}

int ColumnDragger::columnEndingAt(int x) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
        // The lowest column index wins where edges are close: with ends at 100 and 104, x 102
        // gives the first.
        if (qAbs(x - end) <= 3)
            return column;
    }
    return -1;
}
