/*
 * Asks for a starting invoice number and keeps asking until one is acceptable or the operator
 * cancels. The input field lets through digits only, while number() leaves the real decision to
 * InvoiceNumbering, which gets the text and the mark. ask() drives the rounds, and the mouse
 * handlers move the window, which has no title bar to drag.
 */
#include "invoice/frmUserCode.h"

#include "invoice/InvoiceNumbering.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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
    // The pattern also matches an empty field, so an empty entry is left for number() to judge.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
    m_code->setAlignment(Qt::AlignRight);
    label->setBuddy(m_code);

    auto *yes = new QPushButton(QStringLiteral("Да"), frame);
    yes->setObjectName(QStringLiteral("btnYes"));
    yes->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отказ"), frame);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Accepting closes the dialog without checking the entry; ask() checks it afterwards and
    // reopens the dialog if needed.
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
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

std::optional<qlonglong> frmUserCode::number() const
{
    return InvoiceNumbering::startingNumber(m_code->text(), m_mark);
}

std::optional<qlonglong> frmUserCode::ask(qlonglong mark, QWidget *parent)
{
    // One dialog serves all rounds, which keeps the refused entry in the field.
    frmUserCode dialog(mark, parent);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        if (const std::optional<qlonglong> number = dialog.number())
            return number;
        // Shown again with the wrong entry selected, to be typed over.
        dialog.m_code->selectAll();
        dialog.m_code->setFocus();
    }
}

void frmUserCode::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset from the window's corner to the pointer, in screen coordinates. With the
        // corner at (100, 200) and a press at (130, 215) it is (30, 15); dragging to (150, 225)
        // puts the corner at (120, 210).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void frmUserCode::mouseMoveEvent(QMouseEvent *event)
{
    // The flag stays set after the button is released, so the test of the held button is what ends
    // a drag.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
