#pragma once

#include "grid/GridSorter.h"

#include <QHeaderView>
#include <QList>

// The column header of a grid: shows an arrow on every sorted column (with its
// place in the order when there are several) and tells the grid which sort the
// operator asked for: a plain click sorts by that column alone, Shift+click or
// Ctrl+click adds it as a further key.
class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setSortKeys(const QList<GridSortKey> &keys);
    // Room an arrow and its number take beside a caption.
    int indicatorWidth() const;
    // The width a section needs to show its caption and a sort arrow in full.
    int captionWidth(const QString &caption) const;

signals:
    void sortRequested(int logicalIndex, bool addKey);
    void menuRequested(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QList<GridSortKey> m_keys;
    Qt::KeyboardModifiers m_clickModifiers;
};
