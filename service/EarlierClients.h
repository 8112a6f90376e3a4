#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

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

    // The client of an order stored since the list was read, put in its
    // place in the list's order (after the rows equal to it, as the table's
    // order would have it). A null text counts as empty, as the store keeps it.
    void add(const QString &name, const QString &address, const QString &phones);

    // The address and telephones of the first row in the list's order whose
    // name is `typed`, blanks run together and letter case aside; nothing
    // when no row has it. Answered from an index of the names made at the
    // first question, not by a pass over the rows.
    struct Known {
        QString address;
        QString phones;
    };
    std::optional<Known> find(const QString &typed) const;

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

    Row append(const QByteArray *values);
    bool before(const Row &a, const Row &b) const;
    QString cellText(const Cell &cell) const;
    static QString key(const QString &name);

    QByteArray m_utf8;
    QList<Row> m_rows;
    // Folded name -> the first row of that name in the list's order.
    mutable QHash<QString, Row> m_names;
    mutable bool m_namesMade = false;
};
