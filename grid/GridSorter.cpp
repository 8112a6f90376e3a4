#include "grid/GridSorter.h"

#include "grid/GridCollation.h"
#include "grid/GridRows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>

namespace {

constexpr double Empty = -std::numeric_limits<double>::infinity();

double numberOf(const GridColumn &column, const GridRows &rows, int row, int index)
{
    if (rows.isEmpty(row, index))
        return Empty;
    switch (column.kind) {
    case GridKind::Date: {
        const QDate date = rows.date(row, index);
        return date.isValid() ? double(date.toJulianDay()) : Empty;
    }
    case GridKind::YesNo:
    case GridKind::Check:
        return rows.at(row, index).toBool() ? 1.0 : 0.0;
    case GridKind::Integer:
    case GridKind::Money:
    case GridKind::Status:
    case GridKind::Text:
        break;
    }
    // Fast path for what the store hands over; QVariant::toDouble goes through
    // the conversion machinery for every cell.
    switch (rows.typeId(row, index)) {
    case QMetaType::Double:
        return rows.real(row, index);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return double(rows.integer(row, index));
    default:
        break;
    }
    bool ok = false;
    const double value = rows.at(row, index).toDouble(&ok);
    return ok ? value : Empty;
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

void GridSorter::reset(const GridRows *rows, const QList<GridColumn> *columns)
{
    m_rows = rows;
    m_columns = columns;
    const size_t count = columns ? size_t(columns->size()) : 0;
    m_keys.assign(count, {});
    m_built.assign(count, false);
}

std::vector<double> GridSorter::textRanks(int column)
{
    const int count = m_rows->rowCount();
    std::vector<double> ranks(static_cast<size_t>(count), 0.0);

    // The texts are seen through views, so the sort below compares them without
    // touching a QVariant or copying a string; values that are not text are
    // converted into `converted`, which keeps the data those views point to.
    QList<QString> converted;
    const auto textAt = [&](int row) {
        if (m_rows->typeId(row, column) == QMetaType::QString)
            return m_rows->text(row, column);
        if (m_rows->isEmpty(row, column))
            return QStringView();
        converted.append(m_rows->at(row, column).toString());
        return QStringView(converted.constLast());
    };

    // Registers repeat their texts (the device, the service, a client's name on
    // several orders), and then each distinct text is ranked once and never
    // compared with itself. A column whose first rows are all different (serial
    // numbers) is not worth the hashing: every row is ranked on its own, which
    // gives the same ranks.
    QSet<QStringView> probe;
    int probed = 0;
    for (int row = 0; row < count && probed < 1024; ++row) {
        const QStringView text = textAt(row);
        if (!text.isEmpty()) {
            probe.insert(text);
            ++probed;
        }
    }
    const bool dedupe = probe.size() < probed;
    probe = {};
    converted.clear();

    std::vector<std::uint32_t> idOf(static_cast<size_t>(count), 0); // 0: no text, rank 0
    std::vector<QStringView> distinct;
    QHash<QStringView, std::uint32_t> ids;
    if (dedupe)
        ids.reserve(std::min(count, 4096)); // grows with the distinct texts, not the rows
    else
        distinct.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        const QStringView text = textAt(row);
        if (text.isEmpty())
            continue;
        if (!dedupe) {
            distinct.push_back(text);
            idOf[size_t(row)] = std::uint32_t(distinct.size());
            continue;
        }
        auto it = ids.constFind(text);
        if (it == ids.constEnd()) {
            distinct.push_back(text);
            it = ids.insert(text, std::uint32_t(distinct.size()));
        }
        idOf[size_t(row)] = *it;
    }

    struct Entry {
        GridCollation::Prefix prefix;
        std::uint32_t id;
    };
    std::vector<Entry> entries(distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        entries[i] = { GridCollation::prefix(distinct[i]), std::uint32_t(i) };

    // The prefixes settle most comparisons inside the array; only texts whose
    // first dozen letters agree are compared in full.
    std::sort(entries.begin(), entries.end(), [&distinct](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return GridCollation::compare(distinct[a.id], distinct[b.id]) < 0;
    });

    // Distinct texts can still collate equal ("Ана" and "Ана" with a soft hyphen).
    std::vector<std::uint32_t> rankOf(distinct.size() + 1, 0);
    std::uint32_t rank = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].prefix != entries[i - 1].prefix
            || GridCollation::compare(distinct[entries[i].id], distinct[entries[i - 1].id]) != 0)
            ++rank;
        rankOf[entries[i].id + 1] = rank;
    }
    for (size_t row = 0; row < size_t(count); ++row)
        ranks[row] = rankOf[idOf[row]];
    return ranks;
}

const std::vector<double> &GridSorter::keys(int column)
{
    std::vector<double> &k = m_keys[size_t(column)];
    if (m_built[size_t(column)])
        return k;

    const GridColumn &definition = m_columns->at(column);
    const int count = m_rows->rowCount();
    if (definition.kind == GridKind::Text) {
        k = textRanks(column);
    } else {
        k.resize(size_t(count));
        for (int row = 0; row < count; ++row)
            k[size_t(row)] = numberOf(definition, *m_rows, row, column);
    }
    m_built[size_t(column)] = true;
    return k;
}

int GridSorter::compare(int column, int a, int b)
{
    const std::vector<double> &k = keys(column);
    return compareNumbers(k[size_t(a)], k[size_t(b)]);
}

std::vector<int> GridSorter::order(const QList<GridSortKey> &sortKeys)
{
    const int count = m_rows ? m_rows->rowCount() : 0;
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), 0);

    struct Step {
        const double *keys;
        bool descending;
    };
    std::vector<Step> steps;
    for (const GridSortKey &key : sortKeys) {
        if (key.column >= 0 && key.column < int(m_keys.size()))
            steps.push_back({ keys(key.column).data(), key.order == Qt::DescendingOrder });
    }
    if (steps.empty() || count < 2)
        return rows;

    // One key, the usual case: value and row sort together in one array.
    if (steps.size() == 1) {
        const double *values = steps.front().keys;
        std::vector<std::pair<double, int>> pairs(static_cast<size_t>(count));
        for (int row = 0; row < count; ++row)
            pairs[size_t(row)] = { values[row], row };
        if (steps.front().descending)
            std::stable_sort(
                pairs.begin(), pairs.end(), [](const auto &x, const auto &y) { return y.first < x.first; });
        else
            std::stable_sort(
                pairs.begin(), pairs.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = pairs[size_t(i)].second;
        return rows;
    }

    std::stable_sort(rows.begin(), rows.end(), [&steps](int a, int b) {
        for (const Step &step : steps) {
            const double x = step.keys[a];
            const double y = step.keys[b];
            if (x != y)
                return step.descending ? y < x : x < y;
        }
        return false;
    });
    return rows;
}
