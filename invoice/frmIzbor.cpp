/*
 * Lets the operator pick one client name from a sorted drop-down list that takes no typing, and
 * refill that list after a visit to the client list. The dialog reaches client data solely through
 * the callbacks handed to the constructor, and a callback left empty is skipped. It opens with
 * whatever setNames last put in, so that call has to come before there is anything to choose;
 * chosenName then reads the selection.
 */
#include "invoice/frmIzbor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

frmIzbor::frmIzbor(std::function<qlonglong()> openClients, std::function<QStringList()> names,
    std::function<QString(qlonglong)> nameOf, QWidget *parent)
    : QDialog(parent)
    , m_openClients(std::move(openClients))
    , m_names(std::move(names))
    , m_nameOf(std::move(nameOf))
{
    setObjectName(QStringLiteral("frmIzbor"));
    setWindowTitle(QStringLiteral("Избор на клиент"));
    setModal(true);

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cxClient"));
    m_list->setEditable(false);
    m_list->setMaxVisibleItems(12);
    m_list->setMinimumWidth(360);
    m_clients = new QToolButton(this);
    m_clients->setObjectName(QStringLiteral("btnClients"));
    m_clients->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_clients->setToolTip(QStringLiteral("Списък на клиенти"));
    connect(m_clients, &QToolButton::clicked, this, &frmIzbor::openClientList);

    m_ok = new QPushButton(QStringLiteral("Запис"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Изход"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addWidget(m_clients);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void frmIzbor::setNames(const QStringList &names)
{
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    m_list->clear();
    m_list->addItems(sorted);
}

QString frmIzbor::chosenName() const
{
    return m_list->currentText();
}

void frmIzbor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Drops a choice left from an earlier showing, so the dialog starts on the first name in sort
    // order.
    if (m_list->count() > 0)
        m_list->setCurrentIndex(0);
    m_list->setFocus();
}

void frmIzbor::openClientList()
{
    const qlonglong current = m_openClients ? m_openClients() : 0;
    // Asked only after the client list has closed, so that clients added or renamed there are
    // included. Refilling loses the previous selection.
    if (m_names)
        setNames(m_names());
    // An id of 0 means no client was current; then, or when its name is not found, the first name
    // stays selected.
    if (current > 0 && m_nameOf) {
        const int index = m_list->findText(m_nameOf(current), Qt::MatchExactly);
        if (index >= 0)
            m_list->setCurrentIndex(index);
    }
    m_list->setFocus();
}
