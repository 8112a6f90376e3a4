#include "invoice/SourceNumberBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

SourceNumberBox::SourceNumberBox(InvoiceSource::Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_edit(new QLineEdit(this))
{
    const bool order = kind == InvoiceSource::Kind::Order;
    setObjectName(order ? QStringLiteral("pOrderNo") : QStringLiteral("pContractNo"));
    m_edit->setObjectName(order ? QStringLiteral("eOrderNo") : QStringLiteral("eContractNo"));
    // The widths of the fields as the menu has always had them: an order
    // number is short, a contract number may be longer.
    m_edit->setFixedWidth(order ? 40 : 74);
    m_edit->installEventFilter(this);

    auto *caption = new QLabel(
        order ? QStringLiteral("Номер на поръчка") : QStringLiteral("Номер на договор за консигнация "), this);
    caption->setBuddy(m_edit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 2, 8, 2);
    layout->addWidget(caption, 1);
    layout->addWidget(m_edit);
    // The menu gives the focus to an entry it reaches with the arrow keys only
    // when the entry takes the focus itself.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
}

QString SourceNumberBox::text() const
{
    return m_edit->text();
}

void SourceNumberBox::clear()
{
    m_edit->clear();
}

bool SourceNumberBox::eventFilter(QObject *watched, QEvent *event)
{
    // The field passes Enter on, and the menu would take it as a click on the
    // entry: the number is accepted here instead.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit accepted();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
