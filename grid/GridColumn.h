#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// What a grid column holds; decides how a raw value is shown, sorted, summed,
// printed and exported.
enum class GridKind {
    Text,
    Integer, // whole numbers shown without grouping: order and contract numbers
    Money, // "# ##0.00" with Bulgarian separators
    Date, // dd.MM.yyyy; raw values are QDate or ISO text "YYYY-MM-DD"
    YesNo, // "Да" / "Не"
    Check, // a check mark when true, nothing otherwise
    Status // a picture and a text looked up from the raw value
};

// The footer under a column: nothing, the sum of its values or the number of rows.
enum class GridTotal { None, Sum, Count };

// One entry of a status column's mapping. The picture is opaque here (a QIcon,
// a QPixmap or the path of an image file or resource): only the view and the
// printout draw it, so the column definition stays free of widgets.
struct GridStatus {
    QString text;
    QVariant picture;
};

// The definition of one column of a list. Registers build their columns with the
// factory functions and the modifiers, which return a changed copy so a whole
// column list reads as one expression:
//
//     GridColumn::money(QStringLiteral("suma"), QStringLiteral("Сума")).summed()
struct GridColumn {
    QString key; // the field name; layouts and callers find the column by it
    QString caption; // the header text, as the register gives it
    GridKind kind = GridKind::Text;
    Qt::Alignment alignment; // horizontal; empty means the kind's usual one
    int width = 0; // initial width in pixels; 0 leaves it to fitting
    bool visible = true;
    bool internal = false; // the list's own (a record key): never shown, not in the column chooser
    bool filterable = false; // the header's menu offers to show only the rows of chosen values
    GridTotal total = GridTotal::None;
    QString suffix; // after every value and the total: Currency::afterFigure()
    std::optional<QString> totalSuffix; // when the total's differs from the cells'
    QHash<int, GridStatus> statuses; // Status columns: raw value -> text and picture

    static GridColumn text(const QString &key, const QString &caption);
    static GridColumn integer(const QString &key, const QString &caption);
    static GridColumn money(const QString &key, const QString &caption);
    static GridColumn date(const QString &key, const QString &caption);
    static GridColumn yesNo(const QString &key, const QString &caption);
    static GridColumn check(const QString &key, const QString &caption);
    static GridColumn status(const QString &key, const QString &caption, const QHash<int, GridStatus> &statuses);

    GridColumn summed() const;
    GridColumn counted() const;
    GridColumn hidden() const;
    GridColumn internalOnly() const; // hidden for good: see `internal`
    GridColumn filterOffered() const; // see `filterable`
    GridColumn withWidth(int pixels) const;
    GridColumn aligned(Qt::Alignment horizontal) const;
    GridColumn withSuffix(const QString &cells, std::optional<QString> totalText = std::nullopt) const;

    bool isNumeric() const { return kind == GridKind::Integer || kind == GridKind::Money; }
    Qt::Alignment horizontalAlignment() const;

    // The cell text of a raw value; empty for a null value.
    QString format(const QVariant &raw) const;
    // The footer text of a total (a double for sums, an int for counts).
    QString formatTotal(const QVariant &value) const;
    // The status text of a raw value, without the picture; empty when null.
    QString statusText(const QVariant &raw) const;
    QVariant statusPicture(const QVariant &raw) const;
};

namespace GridValue {

// A date from a raw cell: QDate, QDateTime or ISO text "YYYY-MM-DD" (a time part
// after the date is ignored). Invalid for anything else.
QDate toDate(const QVariant &raw);

// True when the cell holds nothing: a null or invalid variant, or empty text.
bool isEmpty(const QVariant &raw);

} // namespace GridValue
