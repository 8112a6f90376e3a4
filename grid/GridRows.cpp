/*
 * Holds each cell as one byte of kind and eight bytes of value, in blocks of rows. Numbers, dates
 * and flags sit in the value itself, a text is a place in shared chunks of characters, and
 * anything else is an index into m_others. The setters encode a cell and at() turns it back into a
 * QVariant. A row from appendRow() waits in m_stagedCells until the next row is added, so setters
 * and readers ask isStaged() before touching a block. Memory owns the blocks and chunks, which are
 * plain pointers and must not outlive it.
 */
#include "grid/GridRows.h"

#include "grid/GridColumn.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#include <utility>

namespace {

// Rows per block, a power of two. The first block starts small and doubles up to
// this, so a list of a few rows stays small.
constexpr int BlockRows = 4096;
// Splits a row number together with BlockShift: row 5000 is in block 5000 >> 12 = 1, at 5000 &
// 4095 = 904.
constexpr int BlockMask = BlockRows - 1;
constexpr int FirstBlockRows = 16;

// Characters per block of texts; a text's place holds its offset and length in
// 16 bits each, so a longer text is kept as a QVariant.
constexpr int ChunkChars = 1 << 16;
// Chunks double from here up to ChunkChars, so a list with few texts takes 2 KB for them.
constexpr int FirstChunkChars = 1 << 10;
// 65535, the largest length that 16 bits hold.
constexpr qsizetype LongestText = ChunkChars - 1;

// A column is checked for repeated texts over this many cells; when most of them
// were new it stops looking (serial numbers, phones), and it also stops once the
// distinct texts grow past MaxDistinct.
constexpr int ProbeCells = 512;
constexpr qsizetype MaxDistinct = 1 << 15;

// Pieces of memory are aligned for any cell; regions are whole huge pages.
constexpr size_t PieceAlign = 16;
constexpr size_t RegionBytes = size_t(2) << 20;

// `size` has to be a multiple of RegionBytes, as take() makes it, so that the cuts fall on page
// boundaries. Throws std::bad_alloc when the memory cannot be had, as operator new does on the
// other platforms.
char *mapRegion(size_t size)
{
#ifdef Q_OS_LINUX
    // Mapped with room to spare, then cut to a huge page boundary.
    const size_t mapped = size + RegionBytes;
    void *at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    char *base = static_cast<char *>(at);
    // mmap() aligns to ordinary pages only. If the mapping starts 4 KB past a 2 MB boundary, 2 MB
    // less 4 KB are given back in front and 4 KB at the end. Exactly `size` bytes stay, which
    // releaseRegion() can unmap in one call.
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<quintptr>(base) + RegionBytes - 1) & ~(RegionBytes - 1));
    if (aligned > base)
        munmap(base, size_t(aligned - base));
    if (aligned + size < base + mapped)
        munmap(aligned + size, size_t(base + mapped - (aligned + size)));
    // Only a hint, so its result is not looked at: the region works with ordinary pages too.
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
#else
    return static_cast<char *>(::operator new(size, std::align_val_t(PieceAlign)));
#endif
}

void releaseRegion(char *base, size_t size)
{
#ifdef Q_OS_LINUX
    munmap(base, size);
#else
    Q_UNUSED(size);
    ::operator delete(base, std::align_val_t(PieceAlign));
#endif
}

const QString &emptyText()
{
    // Static, because text() returns views of it that have to stay valid after the call.
    static const QString empty = QStringLiteral("");
    return empty;
}

// Decodes UTF-8 made only of ASCII and two-byte sequences (Latin and Cyrillic
// text: nearly every text of the program) into `out`; -1, with `out` left
// half-written, as soon as anything else comes up, which is then left to Qt's
// decoder. Well-formed UTF-8 decodes one way only, so both agree.
qsizetype decodeShort(char16_t *out, const char *utf8, qsizetype bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *end = in + bytes;
    char16_t *start = out;
    while (in < end) {
        // Two-byte sequences start at c2, since c0 and c1 could only begin overlong forms. In hex,
        // D0 96 gives (10 << 6) | 16 = 416, the letter Ж.
        const unsigned char b = *in;
        if (b < 0x80) {
            *out++ = b;
            ++in;
        } else if (b >= 0xc2 && b <= 0xdf && end - in >= 2 && (in[1] & 0xc0) == 0x80) {
            *out++ = char16_t(((b & 0x1f) << 6) | (in[1] & 0x3f));
            in += 2;
        } else {
            return -1;
        }
    }
    return out - start;
}

} // namespace

GridRows::Memory::~Memory()
{
    clear();
}

// The pieces keep their addresses, so blocks and chunks that move along with them still point to
// the right place. The other object is left with nothing to free.
GridRows::Memory::Memory(Memory &&other) noexcept
    : m_regions(std::move(other.m_regions))
    , m_used(std::exchange(other.m_used, 0))
    , m_heap(std::move(other.m_heap))
{
    other.m_regions.clear();
    other.m_heap.clear();
}

GridRows::Memory &GridRows::Memory::operator=(Memory &&other) noexcept
{
    if (this != &other) {
        // Frees its own pieces first, as the lists that name them are about to be replaced.
        clear();
        m_regions = std::move(other.m_regions);
        m_used = std::exchange(other.m_used, 0);
        m_heap = std::move(other.m_heap);
        other.m_regions.clear();
        other.m_heap.clear();
    }
    return *this;
}

// Ends every pointer that take() has given out, so blocks and chunks pointing here have to be
// dropped along with it.
void GridRows::Memory::clear()
{
    for (void *piece : m_heap)
        ::operator delete(piece, std::align_val_t(PieceAlign));
    m_heap.clear();
    for (const Region &region : m_regions)
        releaseRegion(region.base, region.size);
    m_regions.clear();
    m_used = 0;
}

void *GridRows::Memory::take(size_t bytes, bool large)
{
    // Rounded up to a multiple of 16, for example 20 to 32, which keeps m_used aligned for the
    // next piece.
    bytes = (bytes + PieceAlign - 1) & ~(PieceAlign - 1);
    if (!large) {
        // The list gets its room before the piece is allocated: if push_back() threw afterwards,
        // nothing would own the piece. The regions below are handled the same way.
        if (m_heap.size() == m_heap.capacity())
            m_heap.reserve(2 * m_heap.size() + 8);
        void *piece = ::operator new(bytes, std::align_val_t(PieceAlign));
        m_heap.push_back(piece);
        return piece;
    }
    // Only the last region is filled, and what is left of an earlier one stays unused. The values
    // of 4096 rows of 20 columns take 655360 bytes; four such pieces are 2.5 MB, so the new region
    // is 4 MB.
    if (m_regions.empty() || m_regions.back().size - m_used < bytes) {
        // Room for a few pieces of this size, so little is left unused at
        // the end of a region whatever the width of the rows.
        const size_t size = (std::max(RegionBytes, 4 * bytes) + RegionBytes - 1) & ~(RegionBytes - 1);
        if (m_regions.size() == m_regions.capacity())
            m_regions.reserve(2 * m_regions.size() + 4);
        m_regions.push_back({ mapRegion(size), size });
        m_used = 0;
    }
    void *piece = m_regions.back().base + m_used;
    m_used += bytes;
    return piece;
}

// Frees one piece ahead of clear(). A piece cut from a region is not in m_heap and stays until
// then.
void GridRows::Memory::give(void *piece)
{
    const auto it = std::find(m_heap.begin(), m_heap.end(), piece);
    if (it == m_heap.end())
        return;
    ::operator delete(piece, std::align_val_t(PieceAlign));
    m_heap.erase(it);
}

GridRows::Block GridRows::makeBlock(int capacity, bool large)
{
    const size_t cells = size_t(capacity) * size_t(m_columns);
    Block block;
    block.capacity = capacity;
    block.values = static_cast<quint64 *>(m_memory.take(cells * sizeof(quint64), large));
    block.kinds = static_cast<quint8 *>(m_memory.take(cells, large));
    // Fresh cells read as null without being written one by one. The values stay unset, which is
    // fine because put() writes kind and value together.
    std::memset(block.kinds, Null, cells);
    return block;
}

GridRows::GridRows(int columnCount)
    : m_columns(columnCount < 0 ? 0 : columnCount)
{
}

GridRows::~GridRows() = default;

GridRows::GridRows(const GridRows &other)
    : m_columns(other.m_columns)
{
    copyFrom(other);
}

GridRows &GridRows::operator=(const GridRows &other)
{
    if (this != &other) {
        m_columns = other.m_columns;
        copyFrom(other);
    }
    return *this;
}

// The tables of texts seen can move too: their keys are views of characters in the chunks, whose
// addresses do not change. The other list keeps its columns but has no rows.
GridRows::GridRows(GridRows &&other) noexcept
    : m_columns(other.m_columns)
    , m_rows(std::exchange(other.m_rows, 0))
    , m_memory(std::move(other.m_memory))
    , m_blocks(std::move(other.m_blocks))
    , m_chunks(std::move(other.m_chunks))
    , m_chunkUsed(std::exchange(other.m_chunkUsed, 0))
    , m_others(std::move(other.m_others))
    , m_stagedCells(std::move(other.m_stagedCells))
    , m_staged(std::exchange(other.m_staged, false))
    , m_interning(std::move(other.m_interning))
{
    other.m_blocks.clear();
    other.m_chunks.clear();
    other.m_others.clear();
    other.m_stagedCells.clear();
    other.m_interning.clear();
}

GridRows &GridRows::operator=(GridRows &&other) noexcept
{
    if (this != &other) {
        m_columns = other.m_columns;
        m_rows = std::exchange(other.m_rows, 0);
        m_blocks = std::move(other.m_blocks);
        m_memory = std::move(other.m_memory);
        m_chunks = std::move(other.m_chunks);
        m_chunkUsed = std::exchange(other.m_chunkUsed, 0);
        m_others = std::move(other.m_others);
        m_stagedCells = std::move(other.m_stagedCells);
        m_staged = std::exchange(other.m_staged, false);
        m_interning = std::move(other.m_interning);
        other.m_blocks.clear();
        other.m_chunks.clear();
        other.m_others.clear();
        other.m_stagedCells.clear();
        other.m_interning.clear();
    }
    return *this;
}

void GridRows::copyFrom(const GridRows &other)
{
    m_rows = other.m_rows;
    // Blocks and chunks go before the memory they point into.
    m_blocks.clear();
    m_chunks.clear();
    m_memory.clear();
    m_blocks.reserve(other.m_blocks.size());
    for (size_t i = 0; i < other.m_blocks.size(); ++i) {
        const Block &from = other.m_blocks[i];
        // The first block is taken from the heap because it may still have to grow, and reserve()
        // gives its pieces back one by one.
        Block block = makeBlock(from.capacity, i > 0);
        const size_t cells = size_t(from.capacity) * size_t(m_columns);
        // Values can be copied as they are: a text's place is a chunk number and an offset, not a
        // pointer, and the chunks below keep their order.
        std::memcpy(block.kinds, from.kinds, cells);
        std::memcpy(block.values, from.values, cells * sizeof(quint64));
        m_blocks.push_back(block);
    }
    m_chunks.reserve(other.m_chunks.size());
    for (size_t i = 0; i < other.m_chunks.size(); ++i) {
        const Chunk &from = other.m_chunks[i];
        Chunk chunk;
        chunk.capacity = from.capacity;
        chunk.data = static_cast<char16_t *>(
            m_memory.take(size_t(from.capacity) * sizeof(char16_t), from.capacity >= ChunkChars));
        // The fill is known for the last chunk only; the earlier ones are copied whole, with any
        // unused end.
        const int used = i + 1 == other.m_chunks.size() ? other.m_chunkUsed : from.capacity;
        std::memcpy(chunk.data, from.data, size_t(used) * sizeof(char16_t));
        m_chunks.push_back(chunk);
    }
    m_chunkUsed = other.m_chunkUsed;
    m_others = other.m_others;
    m_stagedCells = other.m_stagedCells;
    m_staged = other.m_staged;
    // The table of texts seen points into the other list's characters.
    m_interning.clear();
}

// Makes room without adding rows; newRow() also grows the first block through it. Once there is a
// second block the first has its full size, so then only the list of blocks gets room.
void GridRows::reserve(int rows)
{
    if (rows <= 0 || m_columns == 0)
        return;
    m_blocks.reserve(size_t((rows + BlockMask) >> BlockShift));
    if (m_blocks.size() > 1)
        return;
    const int wanted = std::min(rows, BlockRows);
    if (m_blocks.empty()) {
        m_blocks.push_back(makeBlock(wanted, false));
        return;
    }
    Block &first = m_blocks.front();
    if (first.capacity >= wanted)
        return;
    const size_t used = size_t(first.capacity) * size_t(m_columns);
    // The cells past the copied ones stay Null from makeBlock(). Growing from 16 rows of 3 columns
    // copies 48 cells.
    Block grown = makeBlock(wanted, false);
    std::memcpy(grown.kinds, first.kinds, used);
    std::memcpy(grown.values, first.values, used * sizeof(quint64));
    m_memory.give(first.kinds);
    m_memory.give(first.values);
    first = grown;
}

int GridRows::newRow()
{
    static_assert(BlockRows == 1 << BlockShift);
    const int row = m_rows;
    const size_t index = size_t(row >> BlockShift);
    const int inBlock = row & BlockMask;
    if (index == m_blocks.size()) {
        // The first block starts small and grows; the others are made full.
        m_blocks.push_back(index == 0 ? makeBlock(FirstBlockRows, false) : makeBlock(BlockRows, true));
    } else if (inBlock == m_blocks[index].capacity) {
        // Only a first block below full size gets here, as inBlock stops at 4095 in a full one.
        // Its capacity goes 16, 32, 64 and so on up to 4096.
        reserve(std::min(BlockRows, m_blocks[index].capacity * 2));
    }
    // Counted last, so a failed allocation above leaves the number of rows as it was.
    ++m_rows;
    return row;
}

void GridRows::commitStaged()
{
    if (!m_staged)
        return;
    // Cleared before the cells are stored, because store() can reach setText(), which sends the
    // text of a staged row back to m_stagedCells.
    m_staged = false;
    const int row = newRow();
    for (int c = 0; c < m_columns; ++c) {
        store(row, c, m_stagedCells[size_t(c)]);
        // Emptied for the next appendRow(), whose resize() keeps the cells that are already there.
        m_stagedCells[size_t(c)] = QVariant();
    }
}

void GridRows::append(std::initializer_list<QVariant> cells)
{
    if (m_columns == 0)
        return;
    commitStaged();
    const int row = newRow();
    // Cells beyond the last column are ignored; missing ones stay Null from makeBlock().
    const int count = int(std::min(cells.size(), size_t(m_columns)));
    auto it = cells.begin();
    for (int c = 0; c < count; ++c, ++it)
        store(row, c, *it);
}

void GridRows::append(const QVariantList &cells)
{
    if (m_columns == 0)
        return;
    commitStaged();
    const int row = newRow();
    const int count = int(std::min(cells.size(), qsizetype(m_columns)));
    for (int c = 0; c < count; ++c)
        store(row, c, cells.at(c));
}

// The cells are used again for every staged row, so the pointer is good only until the next
// append(), appendRow() or addRow(), which first stores what was written through it. Null when the
// list has no columns.
QVariant *GridRows::appendRow()
{
    if (m_columns == 0)
        return nullptr;
    commitStaged();
    m_stagedCells.resize(size_t(m_columns));
    m_staged = true;
    return m_stagedCells.data();
}

// The new row is not staged, so the setters write straight into its block without a QVariant in
// between. Without columns no row is added and the result is 0.
int GridRows::addRow()
{
    commitStaged();
    return m_columns == 0 ? 0 : newRow();
}

void GridRows::put(int row, int column, Kind kind, quint64 value)
{
    Block &block = m_blocks[size_t(row >> BlockShift)];
    const size_t i = cellOf(row, column);
    block.kinds[i] = kind;
    block.values[i] = value;
}

void GridRows::store(int row, int column, const QVariant &value)
{
    if (!value.isValid()) {
        put(row, column, Null, 0);
        return;
    }
    // A variant made null on purpose (of a type, without a value) is kept as it is.
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            put(row, column, Bool, *static_cast<const bool *>(value.constData()) ? 1 : 0);
            return;
        case QMetaType::Int:
            // Widened with its sign, so -1 comes back as -1. Int and LongLong are separate kinds
            // so that at() returns the type that was given.
            put(row, column, Int, quint64(qint64(*static_cast<const int *>(value.constData()))));
            return;
        case QMetaType::LongLong:
            put(row, column, LongLong, quint64(*static_cast<const qlonglong *>(value.constData())));
            return;
        case QMetaType::Double:
            put(row, column, Double, std::bit_cast<quint64>(*static_cast<const double *>(value.constData())));
            return;
        case QMetaType::QDate:
            put(row, column, Day, quint64(static_cast<const QDate *>(value.constData())->toJulianDay()));
            return;
        case QMetaType::QString: {
            const QString &text = *static_cast<const QString *>(value.constData());
            // Kept apart from an empty text, so that at() can return a null QString again.
            if (text.isNull()) {
                put(row, column, NullText, 0);
                return;
            }
            if (text.size() <= LongestText) {
                setText(row, column, text);
                return;
            }
            break;
        }
        default:
            break;
        }
    }
    // Each cell of kind Other has a slot of its own in m_others, so a new value can simply replace
    // the old one there. Any other cell gets a new slot at the end.
    const Kind old = kindAt(row, column);
    if (old == Other) {
        m_others[size_t(valueAt(row, column))] = value;
        return;
    }
    put(row, column, Other, quint64(m_others.size()));
    m_others.push_back(value);
}

void GridRows::set(int row, int column, const QVariant &value)
{
    if (isStaged(row))
        m_stagedCells[size_t(column)] = value;
    else
        store(row, column, value);
}

void GridRows::setInteger(int row, int column, qlonglong value)
{
    if (isStaged(row))
        m_stagedCells[size_t(column)] = value;
    else
        put(row, column, LongLong, quint64(value));
}

void GridRows::setReal(int row, int column, double value)
{
    if (isStaged(row))
        m_stagedCells[size_t(column)] = value;
    else
        put(row, column, Double, std::bit_cast<quint64>(value));
}

void GridRows::setDate(int row, int column, QDate value)
{
    // The Julian day number: 1 January 2000 is 2451545.
    if (isStaged(row))
        m_stagedCells[size_t(column)] = value;
    else
        put(row, column, Day, quint64(value.toJulianDay()));
}

// Offers room for `length` characters in one piece but does not claim it: until finishText() moves
// m_chunkUsed on, another call may return the same place.
char16_t *GridRows::reserveText(qsizetype length)
{
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunkUsed < length) {
        const int next = m_chunks.empty() ? FirstChunkChars : std::min(ChunkChars, m_chunks.back().capacity * 2);
        Chunk chunk;
        // A text of 5000 characters after a chunk of 1024 gets a chunk of 5000, not 2048. As
        // callers stay within LongestText, no chunk exceeds ChunkChars and offsets fit their 16
        // bits.
        chunk.capacity = std::max(next, int(length));
        chunk.data = static_cast<char16_t *>(
            m_memory.take(size_t(chunk.capacity) * sizeof(char16_t), chunk.capacity >= ChunkChars));
        m_chunks.push_back(chunk);
        m_chunkUsed = 0;
    }
    return m_chunks.back().data + m_chunkUsed;
}

quint64 GridRows::finishText(int column, char16_t *start, qsizetype length)
{
    // Chunk 2, offset 100 and length 5 become (2 << 32) | (100 << 16) | 5; textOf() takes them
    // apart again.
    const quint64 place = (quint64(m_chunks.size() - 1) << 32) | (quint64(m_chunkUsed) << 16) | quint64(length);
    if (m_interning.empty())
        m_interning.resize(size_t(m_columns));
    Interning &seen = m_interning[size_t(column)];
    // Cells of a column with equal texts share one place, so stored characters must not be changed
    // in place; a changed cell gets another place.
    if (!seen.off) {
        const QStringView text(start, length);
        const auto found = seen.texts.constFind(text);
        ++seen.seen;
        if (found != seen.texts.constEnd())
            return *found; // the characters just written are left to be overwritten
        seen.texts.insert(text, place);
        // Reached by new texts only. If the 512th cell brings the 257th distinct text the search
        // ends, while with 256 it goes on. Places already shared stay valid, since only the table
        // is dropped.
        if ((seen.seen % ProbeCells == 0 && seen.texts.size() * 2 > seen.seen) || seen.texts.size() > MaxDistinct) {
            seen.off = true;
            seen.texts = {};
        }
    }
    m_chunkUsed += int(length);
    return place;
}

// A view, not a copy: it holds while this list's memory lives, and adding more texts does not move
// it.
QStringView GridRows::textOf(quint64 place) const
{
    const Chunk &chunk = m_chunks[size_t(place >> 32)];
    return QStringView(chunk.data + ((place >> 16) & 0xffff), qsizetype(place & 0xffff));
}

void GridRows::setText(int row, int column, QStringView text)
{
    if (isStaged(row)) {
        // A null view is stored as an empty text, here as well as in the block below.
        m_stagedCells[size_t(column)] = text.isEmpty() ? emptyText() : text.toString();
        return;
    }
    if (text.isEmpty()) {
        put(row, column, EmptyText, 0);
        return;
    }
    // No endless round between the two: store() calls setText() only up to LongestText and keeps a
    // longer text in m_others.
    if (text.size() > LongestText) {
        store(row, column, text.toString());
        return;
    }
    char16_t *start = reserveText(text.size());
    std::memcpy(start, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    put(row, column, Text, finishText(column, start, text.size()));
}

void GridRows::setUtf8(int row, int column, const char *utf8, qsizetype bytes)
{
    // Tested in bytes, before the length in characters is known. 70000 bytes of Cyrillic are 35000
    // characters, which store() still puts into a chunk.
    if (isStaged(row) || bytes > LongestText) {
        set(row, column, QString::fromUtf8(utf8, bytes));
        return;
    }
    if (bytes == 0) {
        put(row, column, EmptyText, 0);
        return;
    }
    // No more UTF-16 units than UTF-8 bytes.
    char16_t *start = reserveText(bytes);
    // On failure the decoder below starts again at `start`, over whatever was half-written.
    qsizetype length = decodeShort(start, utf8, bytes);
    if (length < 0) {
        // Stateless, and a leading byte order mark dropped: what
        // QString::fromUtf8 gives.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(start), QByteArrayView(utf8, bytes));
        length = end - reinterpret_cast<const QChar *>(start);
    }
    // The room was reserved by bytes, but only `length` characters are claimed, so the rest serves
    // the next text.
    put(row, column, Text, finishText(column, start, length));
}

QVariant GridRows::at(int row, int column) const
{
    if (isStaged(row))
        return m_stagedCells[size_t(column)];
    const quint64 value = valueAt(row, column);
    switch (kindAt(row, column)) {
    case Null:
        return QVariant();
    case Bool:
        return QVariant(value != 0);
    case Int:
        return QVariant(int(qint64(value)));
    case LongLong:
        return QVariant(qlonglong(value));
    case Double:
        return QVariant(std::bit_cast<double>(value));
    case Day:
        return QVariant(QDate::fromJulianDay(qint64(value)));
    case Text:
        // Copies the characters, so the result does not depend on this list; text() avoids the
        // copy.
        return QVariant(textOf(value).toString());
    case EmptyText:
        return QVariant(emptyText());
    case NullText:
        return QVariant(QString());
    case Other:
        return m_others[size_t(value)];
    }
    return QVariant();
}

// For a staged row or a cell of kind Other only: with another kind the value is not an index into
// m_others.
int GridRows::otherTypeId(int row, int column) const
{
    if (isStaged(row))
        return m_stagedCells[size_t(column)].typeId();
    return m_others[size_t(valueAt(row, column))].typeId();
}

bool GridRows::otherIsEmpty(int row, int column) const
{
    if (isStaged(row))
        return GridValue::isEmpty(m_stagedCells[size_t(column)]);
    return GridValue::isEmpty(m_others[size_t(valueAt(row, column))]);
}

qlonglong GridRows::otherInteger(int row, int column) const
{
    // Through at(), so it works for any kind; QVariant gives 0 for what it cannot convert.
    return at(row, column).toLongLong();
}

double GridRows::otherReal(int row, int column) const
{
    return at(row, column).toDouble();
}

QDate GridRows::date(int row, int column) const
{
    if (!isStaged(row)) {
        switch (kindAt(row, column)) {
        case Day:
            return QDate::fromJulianDay(qint64(valueAt(row, column)));
        case Text: {
            // Read in place: the text is not copied for a look at its digits.
            const QStringView text = textOf(valueAt(row, column));
            // The raw string does not own its characters, which is enough here: it lives only for
            // this call, and a QDate comes back.
            return GridValue::toDate(
                QVariant(QString::fromRawData(reinterpret_cast<const QChar *>(text.utf16()), text.size())));
        }
        default:
            break;
        }
    }
    return GridValue::toDate(at(row, column));
}

// Gives characters only where the cell holds a text; a number or date yields a null view rather
// than its formatted value. The view belongs to the list, so it must not be used after the cell is
// replaced or its staged row is stored.
QStringView GridRows::text(int row, int column) const
{
    if (isStaged(row)) {
        const QVariant &cell = m_stagedCells[size_t(column)];
        return cell.typeId() == QMetaType::QString ? QStringView(*static_cast<const QString *>(cell.constData()))
                                                   : QStringView();
    }
    switch (kindAt(row, column)) {
    case Text:
        return textOf(valueAt(row, column));
    case EmptyText:
        return QStringView(emptyText());
    case Other: {
        const QVariant &cell = m_others[size_t(valueAt(row, column))];
        return cell.typeId() == QMetaType::QString ? QStringView(*static_cast<const QString *>(cell.constData()))
                                                   : QStringView();
    }
    default:
        return QStringView();
    }
}
