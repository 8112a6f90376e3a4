#pragma once

#include <QObject>

class QTableView;

// Without column headers there is nothing to drag, so the lines between the
// cells of a table take their place: the mouse on a column's right edge
// widens or narrows it.
class ColumnDragger : public QObject {
public:
    explicit ColumnDragger(QTableView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int columnEndingAt(int x) const;

    QTableView *m_view;
    int m_column = -1;
    int m_start = 0;
    int m_width = 0;
};
