/*
 * Lets the operator pick the service a device is sent to. The list is filled from the database on
 * reload, and again after the services window was opened from here; the choice lives only in the
 * combo box, whose entries carry the service ids as their data. The panel acts on nothing itself:
 * it signals yes or no and leaves reading the choice and hiding the panel to its owner.
 */
#include "service/TransferPanel.h"

#include "grid/GridCollation.h"
#include "service/ServiceRecord.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The list stays empty until reload is called, and the panel hidden until its owner shows it.
TransferPanel::TransferPanel(Database &db, std::function<qlonglong()> openServices, QWidget *parent)
    : FloatingPanel(QStringLiteral("TransferPanel"), QStringLiteral("Изпращане в друг сервиз"), parent)
    , m_db(db)
    , m_openServices(std::move(openServices))
{
    QToolButton *close = addCloseButton(QStringLiteral("btnCloseTransfer"));

    auto *choiceRow = new QHBoxLayout;
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cmbOtherService"));
    m_choice->setEditable(false);
    m_choice->setMaxVisibleItems(12);
    m_choice->setMinimumWidth(260);
    auto *services = new QToolButton(this);
    services->setObjectName(QStringLiteral("btnServices"));
    services->setText(QStringLiteral("..."));
    services->setToolTip(QStringLiteral("Списък сервизи"));
    choiceRow->addWidget(m_choice, 1);
    choiceRow->addWidget(services);
    body()->addLayout(choiceRow);
    const auto [yes, no] = addButtons(QStringLiteral("Да"), QStringLiteral("btnTransferYes"), QStringLiteral("Отказ"),
        QStringLiteral("btnTransferNo"));

    connect(yes, &QPushButton::clicked, this, &TransferPanel::accepted);
    connect(no, &QPushButton::clicked, this, &TransferPanel::cancelled);
    connect(close, &QToolButton::clicked, this, &TransferPanel::cancelled);
    connect(services, &QToolButton::clicked, this, &TransferPanel::chooseService);
    // "Да" is the panel's default and "Отказ" its Escape, wherever the focus is in it.
    for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto *enter = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, &TransferPanel::accepted);
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TransferPanel::cancelled);
    hide();
}

void TransferPanel::reload()
{
    load(-1);
}

void TransferPanel::load(qlonglong select)
{
    QList<ServiceRecord> services = ServiceRecord::all(m_db);
    // Names that compare equal keep their order by id, as ServiceRecord::all gives it.
    std::stable_sort(services.begin(), services.end(),
        [](const ServiceRecord &a, const ServiceRecord &b) { return GridCollation::compare(a.name, b.name) < 0; });
    m_choice->clear();
    for (const ServiceRecord &service : services)
        m_choice->addItem(service.name, service.id);
    // Only a negative value means no selection, since 0 is the shop's own service. An id not found
    // falls back to the first entry; on an empty list index 0 has no effect and the current one
    // stays -1, which chosenService answers with nothing.
    const int index = select < 0 ? -1 : m_choice->findData(select);
    m_choice->setCurrentIndex(index < 0 ? 0 : index);
}

std::optional<qlonglong> TransferPanel::chosenService() const
{
    const int chosen = m_choice->currentIndex();
    if (chosen < 0)
        return std::nullopt;
    return m_choice->itemData(chosen).toLongLong();
}

void TransferPanel::focusChoice()
{
    m_choice->setFocus(Qt::OtherFocusReason);
}

void TransferPanel::chooseService()
{
    if (!m_openServices)
        return;
    const qlonglong current = m_openServices();
    // Reloaded even when no service came back (-1), because the list may have changed meanwhile;
    // the choice is then the first entry.
    load(current);
    focusChoice();
}
