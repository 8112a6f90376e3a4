/*
 * Holds one invoice line in a row of fields and gives it back as edited. load() keeps a copy of
 * the whole line, and line() overwrites only the four typed values in that copy, so its id
 * survives. The price comes back just as it stands in the field: if it was loaded with VAT, the
 * caller has to treat it as such.
 */
#include "invoice/LineEditor.h"

#include "widgets/MoneyBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

LineEditor::LineEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pLine"));
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("eStoka"));
    m_item->setMaxLength(50);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cbMerka"));
    m_unit->addItems(InvoiceDocument::units());
    m_unit->setMaxVisibleItems(12);
    m_quantity = new MoneyBox(this);
    m_quantity->setObjectName(QStringLiteral("eAmnt"));
    m_quantity->setDecimals(3);
    m_quantity->setMinimumWidth(0);
    m_price = new MoneyBox(this);
    m_price->setObjectName(QStringLiteral("eCena"));
    m_price->setDecimals(5);
    m_price->setMinimumWidth(0);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without margins or gaps the field widths add up exactly as the column widths do.
    layout->setSpacing(0);
    layout->addWidget(m_item);
    layout->addWidget(m_unit);
    layout->addWidget(m_quantity);
    layout->addWidget(m_price);
    // Takes the space left over, so the fixed fields stay together at the left.
    layout->addStretch(1);
    setTabOrder(m_item, m_unit);
    setTabOrder(m_unit, m_quantity);
    setTabOrder(m_quantity, m_price);
}

void LineEditor::load(const InvoiceLine &line, bool gross)
{
    m_line = line;
    m_item->setText(line.item);
    const int unit = m_unit->findText(line.unit);
    if (unit >= 0) {
        m_unit->setCurrentIndex(unit);
    } else {
        // A unit cut to its field ("куб.м" of "куб.м.") is shown as stored.
        const int cut = InvoiceDocument::units().indexOf(line.unit + QLatin1Char('.'));
        // The index fits the combo box because it was filled from the same list in the same order.
        // A unit found in neither form falls back to the first one, and line() then returns that.
        m_unit->setCurrentIndex(cut >= 0 ? cut : 0);
    }
    m_quantity->setValue(line.quantity);
    m_price->setValue(gross ? InvoiceDocument::grossForEditing(line.price) : line.price);
}

InvoiceLine LineEditor::line() const
{
    InvoiceLine line = m_line;
    line.item = m_item->text();
    line.unit = m_unit->currentText();
    line.quantity = m_quantity->value();
    line.price = m_price->value();
    return line;
}

bool LineEditor::checkNumbers()
{
    // The price is not checked once the quantity has failed, so the operator gets one message at a
    // time.
    return m_quantity->checkInput() && m_price->checkInput();
}

void LineEditor::focusCell(InvoiceDocument::Cell cell)
{
    // The item field serves every cell other than quantity and price.
    QWidget *field = m_item;
    if (cell == InvoiceDocument::Cell::Quantity)
        field = m_quantity;
    else if (cell == InvoiceDocument::Cell::Price)
        field = m_price;
    field->setFocus();
    // The two widget classes share no base with selectAll(), hence the casts. With the content
    // selected, typing replaces it.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *box = qobject_cast<QAbstractSpinBox *>(field))
        box->selectAll();
}

void LineEditor::setWidths(int item, int unit, int quantity, int price)
{
    m_item->setFixedWidth(item);
    m_unit->setFixedWidth(unit);
    m_quantity->setFixedWidth(quantity);
    m_price->setFixedWidth(price);
}
