#pragma once

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

class GridView;

// Paints the cells of a grid. Group header rows and preview lines are text that
// runs across the whole row: each cell paints its own slice of that text, placed
// from the row's left edge and clipped to the cell, so the text follows column
// moves, resizes and scrolling without spanning cells. The grid lines are drawn
// here too, because the view's own lines would cut through those texts.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(GridView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A status picture as an icon: a QIcon or QPixmap as given, a path loaded once.
    static QIcon pictureIcon(const QVariant &picture);

    static QColor gridLineColor();
    static QColor groupBackground();
    static QColor previewColor();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintLines(QPainter *painter, const QRect &cell, int verticalBottom) const;

    GridView *m_view;
};
