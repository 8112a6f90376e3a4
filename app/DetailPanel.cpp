/*
 * A read-only text panel with a caption bar and a button that hides it. Hiding keeps the text, and
 * the panel can be shown again as it was. It does not show itself when text is set, so its user
 * must call show().
 */
#include "app/DetailPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

DetailPanel::DetailPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DetailPanel"));
    setFrameShape(QFrame::StyledPanel);
    setProperty("actionPanel", true);
    setAutoFillBackground(true);
    resize(273, 150);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Информация"), this);
    caption->setProperty("panelCaption", true);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Затваряне"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    head->addWidget(caption, 1);
    head->addWidget(close);
    head->setSpacing(0);
    layout->addLayout(head);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DetailMemo"));
    m_memo->setReadOnly(true);
    m_memo->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_memo, 1);
    // Hidden explicitly, because a child widget would otherwise appear together with its parent.
    hide();
}

void DetailPanel::setText(const QString &text)
{
    m_memo->clear();
    // Outer blanks and line ends are cut, so text() may return less than was passed in.
    m_memo->setPlainText(text.trimmed());
    // Puts the view back at the first line, whatever was scrolled before.
    m_memo->moveCursor(QTextCursor::Start);
}

QString DetailPanel::text() const
{
    return m_memo->toPlainText();
}
