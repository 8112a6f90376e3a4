#pragma once

#include "invoice/InvoiceSource.h"

#include <QWidget>

class QLineEdit;

// An entry box of the invoice editor's recipient menu: a caption and a short
// field for the number of a service order or of a consignment contract.
// Enter accepts the number; the box stays in the menu, and the menu stays
// open until its owner closes it.
class SourceNumberBox : public QWidget {
    Q_OBJECT

public:
    SourceNumberBox(InvoiceSource::Kind kind, QWidget *parent = nullptr);

    InvoiceSource::Kind kind() const { return m_kind; }
    QString text() const;
    void clear();
    QLineEdit *edit() const { return m_edit; }

signals:
    void accepted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InvoiceSource::Kind m_kind;
    QLineEdit *m_edit;
};
