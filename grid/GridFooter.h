#pragma once

#include <QWidget>

class GridView;

// The row of totals under a grid's columns. It lies over the bottom of the view's
// viewport and draws each total at its column's current place, so it follows
// moved, resized and hidden columns and horizontal scrolling; the view keeps its
// last row scrollable above it.
class GridFooter : public QWidget {
    Q_OBJECT

public:
    explicit GridFooter(GridView *view);

    // The text shown under a column on a line of totals (one line a value of
    // the model's split, else one), as painted; for tests and accessibility.
    QString textAt(int logicalIndex, int line = 0) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridView *m_view;
};
