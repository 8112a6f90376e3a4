#pragma once

#include <QDate>
#include <QHash>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <bit>
#include <initializer_list>
#include <utility>
#include <vector>

// The raw values of a list, in the order of the grid's column definitions. A cell
// reads back as the QVariant it was given (same type, same value; a null text
// stays a null QString), but is not kept as one: a register of a hundred thousand
// rows would spend 32 bytes a cell on the variant and a heap block on every text.
// Instead each cell is a type byte and eight bytes (a number, a day, or where its
// text lies), the texts share blocks of characters, and a column that keeps
// repeating its texts (the device, the service) stores each of them once. Other
// values (a time, bytes) are kept as given.
//
// Rows come in blocks, so a growing list never copies what it already holds.
//
// A register filling many rows from the store uses addRow() and the typed setters;
// append() and appendRow() take QVariants.
class GridRows {
public:
    explicit GridRows(int columnCount = 0);
    ~GridRows();
    GridRows(const GridRows &other);
    GridRows &operator=(const GridRows &other);
    GridRows(GridRows &&other) noexcept;
    GridRows &operator=(GridRows &&other) noexcept;

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_columns == 0 ? 0 : m_rows + (m_staged ? 1 : 0); }
    bool isEmpty() const { return rowCount() == 0; }

    void reserve(int rows);

    // Missing cells stay null; cells beyond the column count are dropped.
    void append(std::initializer_list<QVariant> cells);
    void append(const QVariantList &cells);
    // A new row of null cells to be filled in place, listed at once; the pointer
    // is valid until the next row is added.
    QVariant *appendRow();

    // A new row of null cells; returns its number.
    int addRow();
    void set(int row, int column, const QVariant &value);
    void setInteger(int row, int column, qlonglong value); // reads back as qlonglong
    void setReal(int row, int column, double value);
    void setDate(int row, int column, QDate value);
    void setText(int row, int column, QStringView text); // a non-null QString
    // UTF-8 as QString::fromUtf8 reads it, decoded straight into the list.
    void setUtf8(int row, int column, const char *utf8, qsizetype bytes);

    QVariant at(int row, int column) const;

    // A cell of a list open for changes: it reads as the cell's value, and
    // assigning to it changes the list, so `rows.at(r, c) = value` works as it
    // would on a list of QVariants.
    class Cell : public QVariant {
    public:
        Cell(const Cell &) = default;
        Cell &operator=(const QVariant &value)
        {
            m_rows->set(m_row, m_column, value);
            QVariant::operator=(value);
            return *this;
        }
        Cell &operator=(const Cell &other) { return *this = static_cast<const QVariant &>(other); }

    private:
        friend class GridRows;
        Cell(GridRows *rows, int row, int column)
            : QVariant(std::as_const(*rows).at(row, column))
            , m_rows(rows)
            , m_row(row)
            , m_column(column)
        {
        }
        GridRows *m_rows;
        int m_row;
        int m_column;
    };
    Cell at(int row, int column) { return Cell(this, row, column); }

    // Reading a cell without making a QVariant of it.
    int typeId(int row, int column) const // QMetaType::UnknownType when null
    {
        if (isStaged(row))
            return otherTypeId(row, column);
        static constexpr int types[] = { QMetaType::UnknownType, QMetaType::Bool, QMetaType::Int, QMetaType::LongLong,
            QMetaType::Double, QMetaType::QDate, QMetaType::QString, QMetaType::QString, QMetaType::QString };
        const Kind kind = kindAt(row, column);
        return kind == Other ? otherTypeId(row, column) : types[kind];
    }
    bool isEmpty(int row, int column) const // as GridValue::isEmpty(at(row, column))
    {
        if (isStaged(row))
            return otherIsEmpty(row, column);
        const Kind kind = kindAt(row, column);
        return kind == Other ? otherIsEmpty(row, column) : kind == Null || kind == EmptyText || kind == NullText;
    }
    qlonglong integer(int row, int column) const // for Bool, Int and LongLong cells
    {
        if (!isStaged(row)) {
            const Kind kind = kindAt(row, column);
            if (kind == Bool || kind == Int || kind == LongLong)
                return qlonglong(valueAt(row, column));
        }
        return otherInteger(row, column);
    }
    double real(int row, int column) const // for Double cells
    {
        if (!isStaged(row) && kindAt(row, column) == Double)
            return std::bit_cast<double>(valueAt(row, column));
        return otherReal(row, column);
    }
    QDate date(int row, int column) const; // as GridValue::toDate(at(row, column))
    // The characters of a QString cell, valid while the list is not changed; a
    // null view for any other cell.
    QStringView text(int row, int column) const;

private:
    static constexpr int BlockShift = 12; // 4096 rows a block
    enum Kind : quint8 { Null = 0, Bool, Int, LongLong, Double, Day, Text, EmptyText, NullText, Other };
    // Owns the memory of the blocks and the texts. Small pieces come from the
    // heap; those of a large list are cut from regions of 2 MB mapped straight
    // from the system with huge pages asked for, so filling one costs a page
    // fault or two instead of hundreds, and they go back to the system whole
    // when the list goes rather than staying with the heap.
    class Memory {
    public:
        Memory() = default;
        ~Memory();
        Memory(const Memory &) = delete;
        Memory &operator=(const Memory &) = delete;
        Memory(Memory &&other) noexcept;
        Memory &operator=(Memory &&other) noexcept;

        void *take(size_t bytes, bool large); // aligned for any cell
        void give(void *piece); // a heap piece no longer used
        void clear();

    private:
        struct Region {
            char *base = nullptr;
            size_t size = 0;
        };
        std::vector<Region> m_regions;
        size_t m_used = 0; // bytes of the last region cut off so far
        std::vector<void *> m_heap;
    };
    struct Block {
        quint8 *kinds = nullptr;
        quint64 *values = nullptr;
        int capacity = 0; // rows
    };
    struct Chunk {
        char16_t *data = nullptr;
        int capacity = 0; // characters
    };
    struct Interning {
        QHash<QStringView, quint64> texts; // text -> where it lies
        int seen = 0;
        bool off = false;
    };

    bool isStaged(int row) const { return m_staged && row == m_rows; }
    void commitStaged();
    int newRow();
    void store(int row, int column, const QVariant &value);
    void put(int row, int column, Kind kind, quint64 value);
    // Inline: the scans of whole columns (totals, sorting, fitting) go through them.
    Kind kindAt(int row, int column) const
    {
        return Kind(m_blocks[size_t(row >> BlockShift)].kinds[cellOf(row, column)]);
    }
    quint64 valueAt(int row, int column) const
    {
        return m_blocks[size_t(row >> BlockShift)].values[cellOf(row, column)];
    }
    size_t cellOf(int row, int column) const
    {
        return size_t(row & ((1 << BlockShift) - 1)) * size_t(m_columns) + size_t(column);
    }
    int otherTypeId(int row, int column) const;
    bool otherIsEmpty(int row, int column) const;
    qlonglong otherInteger(int row, int column) const;
    double otherReal(int row, int column) const;
    char16_t *reserveText(qsizetype length);
    quint64 finishText(int column, char16_t *start, qsizetype length);
    QStringView textOf(quint64 place) const;
    void copyFrom(const GridRows &other);
    Block makeBlock(int capacity, bool large);

    int m_columns = 0;
    int m_rows = 0; // committed rows, the staged one not counted
    Memory m_memory;
    std::vector<Block> m_blocks;
    std::vector<Chunk> m_chunks;
    int m_chunkUsed = 0;
    std::vector<QVariant> m_others;
    std::vector<QVariant> m_stagedCells;
    bool m_staged = false;
    std::vector<Interning> m_interning; // per column; never copied with the rows
};
