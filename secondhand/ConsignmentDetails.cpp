/*
 * Builds a column of caption and value labels once, then refills the same labels for each record
 * passed to showRecord. The constructor files every value label in m_values under its field name;
 * showRecord and value() look it up there, so the names used on both sides have to match. Texts
 * come straight from the record, while the two prices go through ConsignmentMoney in today's
 * currency.
 */
#include "secondhand/ConsignmentDetails.h"

#include "common/Currency.h"
#include "secondhand/ConsignmentMoney.h"

#include <QLabel>
#include <QVBoxLayout>

ConsignmentDetails::ConsignmentDetails(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlDetails"));
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(230);
    setMaximumWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);
    const auto heading = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setStyleSheet(QStringLiteral("background: #1f4e79; color: white; font-weight: bold; padding: 3px;"));
        layout->addSpacing(4);
        layout->addWidget(label);
    };
    // Adds one caption with an empty value label below it. The value's object name is "lb" plus
    // the field name, so "DlvEGN" gives "lbDlvEGN".
    const auto field = [&](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, this);
        label->setStyleSheet(QStringLiteral("color: #4a5d70;"));
        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("lb") + name);
        // Typed names and notes are shown literally. QLabel's automatic detection could otherwise
        // take text such as "<b>" for markup.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setStyleSheet(QStringLiteral("padding-left: 8px;"));
        layout->addWidget(label);
        layout->addWidget(value);
        // The panel owns the label as its parent; the hash keeps a plain pointer for lookup and
        // deletes nothing.
        m_values.insert(name, value);
    };
    heading(QStringLiteral("  Данни за продавача"));
    field(QStringLiteral("Имена"), QStringLiteral("DlvNames"));
    field(QStringLiteral("Адрес"), QStringLiteral("DlvAdres"));
    field(QStringLiteral("ЕГН"), QStringLiteral("DlvEGN"));
    field(QStringLiteral("Лична карта"), QStringLiteral("DlvLK"));
    heading(QStringLiteral("  Данни за купувача"));
    field(QStringLiteral("Имена"), QStringLiteral("ClientNames"));
    field(QStringLiteral("Адрес"), QStringLiteral("ClientAdres"));
    field(QStringLiteral("Други данни"), QStringLiteral("ClientInfo"));
    heading(QStringLiteral("  Данни за продажбата"));
    field(QStringLiteral("Цена продажба"), QStringLiteral("SalePrice"));
    field(QStringLiteral("За изплащане"), QStringLiteral("DlvPrice"));
    field(QStringLiteral("Доп. информация за уреда"), QStringLiteral("ArtNote"));
    field(QStringLiteral("Доп. информация за продажба"), QStringLiteral("SaleInfo"));
    // The stretch takes the spare height, so the fields stay packed at the top.
    layout->addStretch(1);
}

void ConsignmentDetails::showRecord(const std::optional<Consignment> &record)
{
    // Only the values are emptied, the captions stay. The return also keeps the code below from
    // dereferencing an absent record.
    if (!record) {
        for (QLabel *value : std::as_const(m_values))
            value->clear();
        return;
    }
    // Today's figures; a price agreed in leva shown in euro names its leva figure.
    const Currency currency = Currency::today();
    const auto shown = [&](ConsignmentMoney::Amount amount) {
        return ConsignmentMoney::text(ConsignmentMoney::of(*record, amount, currency), currency);
    };
    const QList<std::pair<QString, QString>> values = {
        { QStringLiteral("DlvNames"), record->dlvNames },
        { QStringLiteral("DlvAdres"), record->dlvAdres },
        { QStringLiteral("DlvEGN"), record->dlvEGN },
        { QStringLiteral("DlvLK"), record->dlvLK },
        { QStringLiteral("ClientNames"), record->clientNames },
        { QStringLiteral("ClientAdres"), record->clientAdres },
        { QStringLiteral("ClientInfo"), record->clientInfo },
        { QStringLiteral("SalePrice"), shown(ConsignmentMoney::Amount::Sale) },
        { QStringLiteral("DlvPrice"), shown(ConsignmentMoney::Amount::Payout) },
        { QStringLiteral("ArtNote"), record->artNote },
        { QStringLiteral("SaleInfo"), record->saleInfo },
    };
    // Every name in the list needs a label made by field() in the constructor: an unknown key
    // gives a null pointer, on which setText would be called.
    for (const auto &[name, text] : values)
        m_values.value(name)->setText(text);
}

// An unknown field name gives an empty text, just as a known field does when it has nothing to
// show.
QString ConsignmentDetails::value(const QString &field) const
{
    const QLabel *label = m_values.value(field);
    return label ? label->text() : QString();
}
