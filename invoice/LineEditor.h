#pragma once

#include "invoice/InvoiceDocument.h"

#include <QWidget>

class MoneyBox;
class QComboBox;
class QLineEdit;

// The line being added or changed, typed in a row of fields under the list of
// lines: item, unit, quantity (3 decimals) and unit price (5 decimals). Neither
// number takes a minus.
class LineEditor : public QWidget {
    Q_OBJECT

public:
    explicit LineEditor(QWidget *parent = nullptr);

    // Shows `line`; with `gross` the price is shown with VAT, as it is then typed.
    void load(const InvoiceLine &line, bool gross);
    // What is typed, under the id of the line loaded.
    InvoiceLine line() const;
    // Whether the quantity and the price read as numbers within their fields'
    // ranges; the first that does not is refused with a message and gets the keyboard.
    bool checkNumbers();
    void focusCell(InvoiceDocument::Cell cell);
    // Lines up the fields under the list's columns.
    void setWidths(int item, int unit, int quantity, int price);

private:
    InvoiceLine m_line;
    QLineEdit *m_item;
    QComboBox *m_unit;
    MoneyBox *m_quantity;
    MoneyBox *m_price;
};
