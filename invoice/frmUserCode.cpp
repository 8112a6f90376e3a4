/*
 * Builds a frameless modal dialog in code and leaves every judgement of the typed text to
 * InvoiceNumbering, passing it the text together with m_mark. Control runs from ask() into the
 * event loop, through accept() on each confirmation, and back to number() once the dialog has
 * closed as accepted. The entry field holds the only copy of the answer, so number() parses it
 * afresh on each call. The two mouse handlers stand in for the missing title bar.
 */
#include "invoice/frmUserCode.h"

#include "invoice/InvoiceNumbering.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmUserCode::frmUserCode(qlonglong mark, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mark(mark)
{
    setObjectName(QStringLiteral("frmUserCode"));
    setWindowTitle(QStringLiteral("Стартов номер"));
    setModal(true);

    // Without a title bar the edge of the window is the frame's own.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("pFrame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto *label = new QLabel(QStringLiteral("Въведете стартов номер на фактура"), frame);
    label->setObjectName(QStringLiteral("lbCode"));
    m_code = new QLineEdit(frame);
    m_code->setObjectName(QStringLiteral("txtCode"));
    m_code->setMaxLength(InvoiceNumbering::digits);
    // The pattern keeps out signs, spaces and letters as they are typed, but an empty entry still
    // matches it, so accept() has to judge the text as well.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
    m_code->setAlignment(Qt::AlignRight);
    label->setBuddy(m_code);
    // Why a number was refused, under the entry; the line is kept from the
    // start so the window does not jump when a reason appears.
    m_reason = new QLabel(frame);
    m_reason->setObjectName(QStringLiteral("lbReason"));
    m_reason->setWordWrap(true);
    m_reason->setMinimumHeight(m_reason->fontMetrics().height());
    QPalette warning = m_reason->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    m_reason->setPalette(warning);

    auto *yes = new QPushButton(QStringLiteral("Да"), frame);
    yes->setObjectName(QStringLiteral("btnYes"));
    // As the default button it also answers Enter pressed in the entry.
    yes->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отказ"), frame);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The pointer names the base class, yet accept() is virtual, so the click runs the override
    // below and its check.
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(label);
    layout->addWidget(m_code);
    layout->addWidget(m_reason);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

std::optional<qlonglong> frmUserCode::number() const
{
    return InvoiceNumbering::startingNumber(m_code->text(), m_mark);
}

// Empty until the first refusal; afterwards it keeps the latest one, even while the entry is being
// retyped.
QString frmUserCode::reason() const
{
    return m_reason->text();
}

void frmUserCode::accept()
{
    const QString refusal = InvoiceNumbering::startingNumberRefusal(m_code->text(), m_mark);
    if (refusal.isEmpty()) {
        // The base version is what ends exec() with Accepted; an unqualified call would recurse.
        QDialog::accept();
        return;
    }
    // The window stays open where it is, with the wrong entry selected to be
    // typed over.
    m_reason->setText(refusal);
    m_code->selectAll();
    m_code->setFocus();
}

std::optional<qlonglong> frmUserCode::ask(qlonglong mark, QWidget *parent)
{
    frmUserCode dialog(mark, parent);
    // Cancel and Escape both end here, and whatever was typed is dropped.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.number();
}

void frmUserCode::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The grip point inside the window. With the window at (100, 100) and a press at (130,
        // 120) it is (30, 20); moving the pointer to (230, 170) then puts the window at (200,
        // 150).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void frmUserCode::mouseMoveEvent(QMouseEvent *event)
{
    // No handler here clears m_dragging on release, so the test of the held button is what ends a
    // drag.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
