#include "service/EarlierClients.h"

#include "store/Database.h"

#include <algorithm>
#include <cstring>

namespace {

int compareCells(const char *base, qint32 aSize, quint32 aAt, qint32 bSize, quint32 bAt)
{
    if (aSize < 0 || bSize < 0)
        return int(bSize < 0) - int(aSize < 0);
    const int common = std::min(aSize, bSize);
    const int bytes = common > 0 ? std::memcmp(base + aAt, base + bAt, size_t(common)) : 0;
    return bytes != 0 ? bytes : (aSize == bSize ? 0 : (aSize < bSize ? -1 : 1));
}

} // namespace

EarlierClients::Row EarlierClients::append(const QByteArray *values)
{
    Row row;
    for (int c = 0; c < ColumnCount; ++c) {
        if (values[c].isNull())
            continue;
        const QByteArray &bytes = values[c];
        row.cells[c] = { quint32(m_utf8.size()), qint32(bytes.size()) };
        m_utf8.append(bytes);
        if (c == Name) {
            for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 16); ++i)
                row.namePrefix[i / 8] |= quint64(quint8(bytes[i])) << (8 * (7 - i % 8));
        }
    }
    return row;
}

bool EarlierClients::before(const Row &a, const Row &b) const
{
    // Texts that differ in their first 16 bytes are in order by them (a zero
    // of the padding sorts before any byte of a longer text).
    const bool texts = a.cells[Name].size >= 0 && b.cells[Name].size >= 0;
    if (texts && a.namePrefix[0] != b.namePrefix[0])
        return a.namePrefix[0] < b.namePrefix[0];
    if (texts && a.namePrefix[1] != b.namePrefix[1])
        return a.namePrefix[1] < b.namePrefix[1];
    const char *base = m_utf8.constData();
    const Cell &an = a.cells[Name], &bn = b.cells[Name];
    const int byName = compareCells(base, an.size, an.at, bn.size, bn.at);
    if (byName != 0)
        return byName < 0;
    const Cell &aa = a.cells[Address], &ba = b.cells[Address];
    return compareCells(base, aa.size, aa.at, ba.size, ba.at) < 0;
}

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
        QByteArray values[ColumnCount];
        for (int c = 0; c < ColumnCount; ++c) {
            const Statement::Raw value = st.raw(c);
            if (value.type == Statement::Type::Null)
                continue;
            if (value.type == Statement::Type::Integer)
                values[c] = QByteArray::number(value.integer);
            else if (value.type == Statement::Type::Real)
                values[c] = QByteArray::number(value.real);
            else
                values[c] = QByteArray(value.utf8.data(), value.utf8.size());
            // An empty text is a text, not a null.
            if (values[c].isNull())
                values[c] = QByteArray("");
        }
        clients.m_rows.append(clients.append(values));
    }
    std::stable_sort(clients.m_rows.begin(), clients.m_rows.end(),
        [&clients](const Row &a, const Row &b) { return clients.before(a, b); });
    return clients;
}

void EarlierClients::add(const QString &name, const QString &address, const QString &phones)
{
    const QString texts[ColumnCount] = { name, address, phones };
    QByteArray values[ColumnCount];
    // As the store writes them: a text field it is given empty holds an
    // empty text, not a null.
    for (int c = 0; c < ColumnCount; ++c) {
        values[c] = texts[c].toUtf8();
        if (values[c].isNull())
            values[c] = QByteArray("");
    }
    const Row row = append(values);
    const qsizetype at = std::upper_bound(m_rows.cbegin(), m_rows.cend(), row, [this](const Row &a, const Row &b) {
        return before(a, b);
    }) - m_rows.cbegin();
    m_rows.insert(at, row);
    if (m_namesMade && row.cells[Name].size >= 0) {
        const QString k = key(cellText(row.cells[Name]));
        const auto known = m_names.constFind(k);
        // The first of a name in the list's order answers for it.
        if (known == m_names.cend() || before(row, *known))
            m_names.insert(k, row);
    }
}

QString EarlierClients::key(const QString &name)
{
    return name.simplified().toCaseFolded();
}

QString EarlierClients::cellText(const Cell &cell) const
{
    if (cell.size < 0)
        return QString();
    return QString::fromUtf8(m_utf8.constData() + cell.at, cell.size);
}

std::optional<EarlierClients::Known> EarlierClients::find(const QString &typed) const
{
    if (!m_namesMade) {
        m_names.reserve(m_rows.size() / 2);
        for (const Row &row : m_rows) {
            if (row.cells[Name].size < 0)
                continue;
            // Rows are in the list's order: the first of each name stays.
            const QString k = key(cellText(row.cells[Name]));
            if (!m_names.contains(k))
                m_names.insert(k, row);
        }
        m_namesMade = true;
    }
    const auto known = m_names.constFind(key(typed));
    if (known == m_names.cend())
        return std::nullopt;
    return Known { cellText(known->cells[Address]), cellText(known->cells[Phones]) };
}

QString EarlierClients::text(int row, Column column) const
{
    return cellText(m_rows.at(row).cells[column]);
}
