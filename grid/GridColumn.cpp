/*
 * Builds column definitions and turns raw cell values into the text a grid shows. The factories
 * share make(), and the modifiers change a copy of the column they are called on, so calls can be
 * chained without touching the original. format() and statusText() drop empty values through
 * GridValue::isEmpty() before looking at the kind, and dates go through GridValue::toDate().
 * Footer text comes from formatTotal(), which applies its own suffix rule.
 */
#include "grid/GridColumn.h"

#include "common/Format.h"

#include <QDateTime>

#include <cmath>

namespace {

GridColumn make(const QString &key, const QString &caption, GridKind kind)
{
    GridColumn column;
    column.key = key;
    column.caption = caption;
    column.kind = kind;
    return column;
}

// Reads `count` ASCII digits as a number, or gives -1 at the first other character. The caller
// must have checked that the range lies inside the text. For "2024-03-09", from 5 and count 2 read
// '0' and '3': 0, then 0 * 10 + 3 = 3.
int digitsAt(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

GridColumn GridColumn::text(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::Text);
}

GridColumn GridColumn::integer(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::Integer);
}

GridColumn GridColumn::money(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::Money);
}

GridColumn GridColumn::date(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::Date);
}

GridColumn GridColumn::yesNo(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::YesNo);
}

GridColumn GridColumn::check(const QString &key, const QString &caption)
{
    return make(key, caption, GridKind::Check);
}

GridColumn GridColumn::status(const QString &key, const QString &caption, const QHash<int, GridStatus> &statuses)
{
    GridColumn column = make(key, caption, GridKind::Status);
    column.statuses = statuses;
    return column;
}

// A column has a single total, so of summed() and counted() the one called last wins.
GridColumn GridColumn::summed() const
{
    GridColumn copy = *this;
    copy.total = GridTotal::Sum;
    return copy;
}

GridColumn GridColumn::counted() const
{
    GridColumn copy = *this;
    copy.total = GridTotal::Count;
    return copy;
}

GridColumn GridColumn::hidden() const
{
    GridColumn copy = *this;
    copy.visible = false;
    return copy;
}

GridColumn GridColumn::internalOnly() const
{
    GridColumn copy = *this;
    copy.visible = false;
    copy.internal = true;
    return copy;
}

GridColumn GridColumn::filterOffered() const
{
    GridColumn copy = *this;
    copy.filterable = true;
    return copy;
}

GridColumn GridColumn::withWidth(int pixels) const
{
    GridColumn copy = *this;
    copy.width = pixels;
    return copy;
}

// Vertical flags are masked off. If nothing horizontal remains, the field is empty and
// horizontalAlignment() falls back to the kind.
GridColumn GridColumn::aligned(Qt::Alignment horizontal) const
{
    GridColumn copy = *this;
    copy.alignment = horizontal & Qt::AlignHorizontal_Mask;
    return copy;
}

// Each call replaces both suffixes. Without `totalText` the total takes the cells' suffix, while
// an empty string there gives a total with no suffix at all.
GridColumn GridColumn::withSuffix(const QString &cells, std::optional<QString> totalText) const
{
    GridColumn copy = *this;
    copy.suffix = cells;
    copy.totalSuffix = std::move(totalText);
    return copy;
}

Qt::Alignment GridColumn::horizontalAlignment() const
{
    if (alignment & Qt::AlignHorizontal_Mask)
        return alignment & Qt::AlignHorizontal_Mask;
    switch (kind) {
    case GridKind::Integer:
    case GridKind::Money:
        return Qt::AlignRight;
    case GridKind::Date:
    case GridKind::YesNo:
    case GridKind::Check:
        return Qt::AlignHCenter;
    case GridKind::Text:
    case GridKind::Status:
        break;
    }
    return Qt::AlignLeft;
}

QString GridColumn::format(const QVariant &raw) const
{
    // Must come before the switch: a null number would otherwise be shown as 0 and a null yes/no
    // as "Не", and an empty number cell would still get its suffix.
    if (GridValue::isEmpty(raw))
        return QString();

    switch (kind) {
    case GridKind::Text:
        return raw.toString();
    case GridKind::Integer: {
        bool ok = false;
        const qlonglong value = raw.toLongLong(&ok);
        return (ok ? QString::number(value) : raw.toString()) + suffix;
    }
    case GridKind::Money: {
        bool ok = false;
        const double value = raw.toDouble(&ok);
        return ok ? Format::formatMoney(value) + suffix : raw.toString();
    }
    case GridKind::Date:
        return Format::formatDate(GridValue::toDate(raw));
    case GridKind::YesNo:
        return raw.toBool() ? QStringLiteral("Да") : QStringLiteral("Не");
    case GridKind::Check:
        return raw.toBool() ? QStringLiteral("\u2713") : QString();
    case GridKind::Status:
        return statusText(raw);
    }
    return raw.toString();
}

QString GridColumn::formatTotal(const QVariant &value) const
{
    if (!value.isValid())
        return QString();
    const QString after = totalSuffix.value_or(suffix);
    // Tested before the kind, so a counted money column shows 12 rows as "12" and not as an
    // amount.
    if (total == GridTotal::Count)
        return QString::number(value.toLongLong()) + after;
    if (kind == GridKind::Money)
        return Format::formatMoney(value.toDouble()) + after;
    // Sums are doubles, so they are rounded and not cut: 2.9999999996 shows as 3.
    return QString::number(std::llround(value.toDouble())) + after;
}

QString GridColumn::statusText(const QVariant &raw) const
{
    if (GridValue::isEmpty(raw))
        return QString();
    bool ok = false;
    const int value = raw.toInt(&ok);
    if (!ok)
        return raw.toString();
    // A code that is not in the mapping is shown as its number, so the cell does not look empty.
    const auto it = statuses.constFind(value);
    return it == statuses.constEnd() ? QString::number(value) : it->text;
}

// An invalid result means there is no picture; GridDelegate then leaves the cell's icon alone.
QVariant GridColumn::statusPicture(const QVariant &raw) const
{
    if (kind != GridKind::Status || GridValue::isEmpty(raw))
        return QVariant();
    bool ok = false;
    const int value = raw.toInt(&ok);
    if (!ok)
        return QVariant();
    const auto it = statuses.constFind(value);
    return it == statuses.constEnd() ? QVariant() : it->picture;
}

namespace GridValue {

// The values are read in place through constData(), without a conversion. Each cast is valid only
// because the case has just matched the stored type, so a new case needs the cast for its own
// type.
QDate toDate(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::QDate:
        return *static_cast<const QDate *>(raw.constData());
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(raw.constData())->date();
    case QMetaType::QString: {
        // Parsed by hand: the store hands over every date as ISO text, and
        // QDate::fromString over a whole column is several times slower.
        const QString &text = *static_cast<const QString *>(raw.constData());
        // The length test comes first because it covers every index read below, up to 9. Whatever
        // follows is ignored: "2024-03-09T12:00" gives 9 March 2024.
        if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
            return QDate();
        const int year = digitsAt(text, 0, 4);
        const int month = digitsAt(text, 5, 2);
        const int day = digitsAt(text, 8, 2);
        // QDate accepts negative years, so without this test "ab12-01-05" would become a valid
        // date in the year -1.
        if (year < 0 || month < 0 || day < 0)
            return QDate();
        return QDate(year, month, day); // invalid for 2023-02-29 and the like
    }
    default:
        return QDate();
    }
}

// Zero and false are values, not empty cells, and so is a text of blanks. Text needs its own test
// because a variant holding an empty string is not itself null.
bool isEmpty(const QVariant &raw)
{
    if (!raw.isValid() || raw.isNull())
        return true;
    if (raw.typeId() == QMetaType::QString)
        return static_cast<const QString *>(raw.constData())->isEmpty();
    return false;
}

} // namespace GridValue
