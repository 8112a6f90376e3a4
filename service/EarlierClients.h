#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Database;

// The earlier orders' clients offered under the intake's client name: name,
// address and telephones, one row per order, in the order of "order by
// ClientNames,ClientAdres". A shop with a hundred thousand orders has as many
// rows, so they are kept as their UTF-8 bytes in one block and become texts
// only when a row is shown or looked at.
class EarlierClients {
public:
    enum Column { Name, Address, Phones, ColumnCount };

    static EarlierClients load(const Database &db);

    int size() const { return int(m_rows.size()); }
    // A null text for a null field.
    QString text(int row, Column column) const;

private:
    struct Cell {
        quint32 at = 0;
        qint32 size = -1; // -1: null
    };
    struct Row {
        Cell cells[ColumnCount];
        // The name's first 16 bytes, big-endian and padded with zeros: most
        // comparisons in the sort end here, without looking into the block.
        quint64 namePrefix[2] = { 0, 0 };
    };

    QByteArray m_utf8;
    QList<Row> m_rows;
};
