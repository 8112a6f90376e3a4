#include "service/EarlierClients.h"

#include "store/Database.h"

#include <algorithm>
#include <cstring>

EarlierClients EarlierClients::load(const Database &db)
{
    EarlierClients clients;
    const qsizetype count = db.scalar(QStringLiteral("select count(*) from serv_orders")).toLongLong();
    clients.m_rows.reserve(count);
    clients.m_utf8.reserve(count * 48);

    // Read in the table's order and sorted here: SQLite's sorter takes several
    // times longer over a hundred thousand orders than reading them does. The
    // bytes are compared as SQLite's BINARY collation compares them, a null
    // before any text, and equal rows keep the table's order.
    Statement st = db.prepare(QStringLiteral("select ClientNames,ClientAdres,ClientPhones from serv_orders"));
    while (st.step()) {
        Row row;
        for (int c = 0; c < ColumnCount; ++c) {
            const Statement::Raw value = st.raw(c);
            if (value.type == Statement::Type::Null)
                continue;
            const QByteArray number = value.type == Statement::Type::Integer ? QByteArray::number(value.integer)
                : value.type == Statement::Type::Real                        ? QByteArray::number(value.real)
                                                                             : QByteArray();
            const QByteArrayView bytes = value.type == Statement::Type::Text || value.type == Statement::Type::Blob
                ? value.utf8
                : QByteArrayView(number);
            row.cells[c] = { quint32(clients.m_utf8.size()), qint32(bytes.size()) };
            clients.m_utf8.append(bytes);
            if (c == Name) {
                for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 16); ++i)
                    row.namePrefix[i / 8] |= quint64(quint8(bytes[i])) << (8 * (7 - i % 8));
            }
        }
        clients.m_rows.append(row);
    }

    const char *base = clients.m_utf8.constData();
    auto compare = [base](const Cell &a, const Cell &b) {
        if (a.size < 0 || b.size < 0)
            return int(b.size < 0) - int(a.size < 0);
        const int common = std::min(a.size, b.size);
        const int bytes = common > 0 ? std::memcmp(base + a.at, base + b.at, size_t(common)) : 0;
        return bytes != 0 ? bytes : (a.size == b.size ? 0 : (a.size < b.size ? -1 : 1));
    };
    std::stable_sort(clients.m_rows.begin(), clients.m_rows.end(), [&compare](const Row &a, const Row &b) {
        // Texts that differ in their first 16 bytes are in order by them
        // (a zero of the padding sorts before any byte of a longer text).
        const bool texts = a.cells[Name].size >= 0 && b.cells[Name].size >= 0;
        if (texts && a.namePrefix[0] != b.namePrefix[0])
            return a.namePrefix[0] < b.namePrefix[0];
        if (texts && a.namePrefix[1] != b.namePrefix[1])
            return a.namePrefix[1] < b.namePrefix[1];
        const int byName = compare(a.cells[Name], b.cells[Name]);
        return byName != 0 ? byName < 0 : compare(a.cells[Address], b.cells[Address]) < 0;
    });
    return clients;
}

QString EarlierClients::text(int row, Column column) const
{
    const Cell &cell = m_rows.at(row).cells[column];
    if (cell.size < 0)
        return QString();
    return QString::fromUtf8(m_utf8.constData() + cell.at, cell.size);
}
