/*
 * Builds a form of the order lines a window asks for, then fills it from an order as often as
 * needed. The constructor makes one label per requested line and keeps the pairs in a list;
 * showOrder walks that same list, so a line left out at construction is simply skipped. Caption
 * and object name of a line come from one table, and the status alone is turned into HTML.
 */
#include "service/OrderSummaryBox.h"

#include "service/ServiceOrder.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// `name` becomes the label's object name and points at a string literal, which outlives the
// struct.
struct LineText {
    const char *name;
    QString caption;
};

LineText lineText(OrderSummaryBox::Line line)
{
    using Line = OrderSummaryBox::Line;
    switch (line) {
    case Line::Number:
        return { "lPorNo", QStringLiteral("Поръчка №:") };
    case Line::Device:
        return { "lArt", QStringLiteral("Уред:") };
    case Line::Serial:
        return { "lSerial", QStringLiteral("Сериен №:") };
    case Line::Defect:
        return { "lDefect", QStringLiteral("Дефект:") };
    case Line::Client:
        return { "lClientNames", QStringLiteral("Клиент:") };
    case Line::Address:
        return { "lClientAdres", QStringLiteral("Адрес:") };
    case Line::Phones:
        return { "lClientPhones", QStringLiteral("Телефони:") };
    case Line::Accessories:
        return { "lAks", QStringLiteral("Аксесоари:") };
    case Line::Service:
        return { "lService", QStringLiteral("Сервиз:") };
    case Line::Status:
        return { "lStatus", QStringLiteral("Статус:") };
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // of a Line added without its texts here.
    return { "", QString() };
}

// An order without a status gives an empty text. Status 2, for instance, gives the picture
// :/status/2.png followed by "Отказан ремонт"; the text is escaped because the label reads it as
// rich text.
QString statusHtml(const std::optional<int> &status)
{
    if (!status)
        return QString();
    return QStringLiteral("<img src=\":/status/%1.png\" width=\"16\" height=\"16\" align=\"middle\"> %2")
        .arg(*status)
        .arg(OrderStatus::text(*status).toHtmlEscaped());
}

} // namespace

OrderSummaryBox::OrderSummaryBox(const QList<Line> &lines, const Look &look, QWidget *parent)
    : QGroupBox(QStringLiteral("Поръчка"), parent)
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    for (const Line line : lines) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(lineText(line).name));
        // What the order holds is shown as typed: a defect written "<b>счупен</b>"
        // must read so, not turn bold, in the window where the price is confirmed.
        // Only the status is a picture and its text, made here.
        label->setTextFormat(line == Line::Status ? Qt::RichText : Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (look.wrap)
            label->setWordWrap(true);
        label->setMinimumWidth(look.minimumWidth);
        if (line == Line::Number)
            label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // The box owns the label as its parent; the list only refers to it and keeps the rows in
        // the order of `lines`.
        m_values.append({ line, label });
    }
    for (const auto &[line, label] : std::as_const(m_values))
        form->addRow(lineText(line).caption, label);
}

// Sets every label the box has, so nothing of the order shown before remains.
void OrderSummaryBox::showOrder(const ServiceOrder &order)
{
    for (const auto &[line, label] : std::as_const(m_values)) {
        switch (line) {
        case Line::Number:
            label->setText(QString::number(order.idPor));
            break;
        case Line::Device:
            label->setText(order.art);
            break;
        case Line::Serial:
            label->setText(order.serial);
            break;
        case Line::Defect:
            label->setText(order.defect);
            break;
        case Line::Client:
            label->setText(order.clientNames);
            break;
        case Line::Address:
            label->setText(order.clientAdres);
            break;
        case Line::Phones:
            label->setText(order.clientPhones);
            break;
        case Line::Accessories:
            label->setText(order.aks);
            break;
        case Line::Service:
            label->setText(order.serviceName);
            break;
        case Line::Status:
            label->setText(statusHtml(order.status));
            break;
        }
    }
}
