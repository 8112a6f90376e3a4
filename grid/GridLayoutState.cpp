/*
 * Turns a column layout into a compact byte array and back. Both directions must keep the same
 * field order: magic, version, counted columns, counted sort keys. Reading is all or nothing: a
 * failed check gives no layout rather than a partial one.
 */
#include "grid/GridLayoutState.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 Magic = 0x51474C31; // "QGL1"
constexpr quint16 Version = 1;
constexpr qint32 MostColumns = 1000;

} // namespace

QByteArray GridLayoutState::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding, so a program built with another Qt 6 release reads the same bytes. A
    // change to the fields needs a new Version.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << Version;
    out << qint32(columns.size());
    for (const Column &c : columns)
        out << c.key << qint32(c.position) << qint32(c.width) << c.visible;
    out << qint32(sort.size());
    for (const Sort &s : sort)
        out << s.key << s.descending;
    return bytes;
}

std::optional<GridLayoutState> GridLayoutState::fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;

    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version)
        return std::nullopt;

    GridLayoutState state;
    qint32 count = 0;
    in >> count;
    // Checked before the loop, so a damaged count cannot make it append an unbounded number of
    // columns.
    if (count < 0 || count > MostColumns)
        return std::nullopt;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Column c;
        qint32 position = 0;
        qint32 width = 0;
        in >> c.key >> position >> width >> c.visible;
        c.position = position;
        c.width = width;
        state.columns.append(c);
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > MostColumns)
        return std::nullopt;
    // A short read sets the status, which ends the loop early; the check after it then rejects the
    // layout.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Sort s;
        in >> s.key >> s.descending;
        state.sort.append(s);
    }
    // Bytes left over after the last sort key also count as damage.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;

    for (const Column &c : std::as_const(state.columns)) {
        // Positions run from 0 to 999 and widths from 0 to 10000.
        if (c.key.isEmpty() || c.position < 0 || c.position >= MostColumns || c.width < 0 || c.width > 10000)
            return std::nullopt;
    }
    return state;
}
