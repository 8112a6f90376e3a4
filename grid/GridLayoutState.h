#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A list's column layout as the operator left it: the order, widths and
// visibility of its columns and its sort. Columns are named by their keys, so a
// layout saved before a column was added or removed still applies to the columns
// both versions know.
struct GridLayoutState {
    struct Column {
        QString key;
        int position = 0; // visual position, 0 = leftmost
        int width = 0;
        bool visible = true;

        bool operator==(const Column &other) const = default;
    };
    struct Sort {
        QString key;
        bool descending = false;

        bool operator==(const Sort &other) const = default;
    };

    QList<Column> columns;
    QList<Sort> sort;

    bool operator==(const GridLayoutState &other) const = default;

    QByteArray toBytes() const;
    // Nothing for an empty, foreign, damaged or newer layout: the caller then
    // keeps the list as designed.
    static std::optional<GridLayoutState> fromBytes(const QByteArray &bytes);
};
