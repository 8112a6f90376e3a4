// The recipient menu's entry boxes of the invoice editor: a paid service order
// or a sold consignment contract, typed by number, fills the recipient and adds
// its one line. The rules live in InvoiceSource; this side shows the answer and
// posts the line as a line typed with VAT.
#include "common/Prompt.h"
#include "grid/GridView.h"
#include "invoice/InvoiceSource.h"
#include "invoice/SourceNumberBox.h"
#include "invoice/frmInvoice.h"
#include "widgets/fmMess.h"

#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

void frmInvoice::addSourceBoxes()
{
    QList<QWidgetAction *> entries;
    for (const InvoiceSource::Kind kind : { InvoiceSource::Kind::Order, InvoiceSource::Kind::Contract }) {
        auto *box = new SourceNumberBox(kind);
        auto *entry = new QWidgetAction(m_recipientMenu);
        entry->setObjectName(
            kind == InvoiceSource::Kind::Order ? QStringLiteral("mnOrderNo") : QStringLiteral("mnContractNo"));
        entry->setDefaultWidget(box);
        m_recipientMenu->addAction(entry);
        entries.append(entry);
        connect(box, &SourceNumberBox::accepted, this, [this, box] { takeFromSource(*box); });
    }
    // A reprinted invoice keeps its recipient and its lines.
    connect(m_recipientMenu, &QMenu::aboutToShow, this, [this, entries] {
        for (QWidgetAction *entry : entries)
            entry->setVisible(!m_trgName->isReadOnly());
    });
}

void frmInvoice::takeFromSource(SourceNumberBox &box)
{
    const QString typed = box.text();
    box.clear();
    if (!m_ctx.db || m_trgName->isReadOnly())
        return;
    const InvoiceSource::Kind kind = box.kind();
    const InvoiceSource::Taken taken = InvoiceSource::take(*m_ctx.db, kind, typed, m_doc.currency());
    if (taken.refused()) {
        // The menu stays open for the number typed anew.
        m_notice->showMessage(taken.refusal, InvoiceSource::noticeTime(kind), this);
        return;
    }
    m_recipientMenu->close();

    // Invoiced before, on a stored document or on this one: only on purpose.
    const bool here = std::any_of(m_doc.lines().cbegin(), m_doc.lines().cend(),
        [&](const InvoiceLine &line) { return InvoiceSource::names(line.item, kind, taken.number); });
    const qlonglong invoice = here ? 0 : InvoiceSource::invoicedOn(*m_ctx.db, kind, taken.number);
    if ((here || invoice > 0)
        && Prompt::instance().question(QStringLiteral("Съобщение"),
               InvoiceSource::invoicedQuestion(kind, taken.number, invoice), Prompt::Answer::No)
            != Prompt::Answer::Yes)
        return;

    // Another client's record on a document that names its recipient: the
    // recipient is replaced only when the operator says so.
    const QString present = m_trgName->text().simplified();
    const bool replace = present.isEmpty()
        || present.compare(taken.recipient.name.simplified(), Qt::CaseInsensitive) == 0
        || Prompt::instance().question(QStringLiteral("Съобщение"),
               InvoiceSource::recipientQuestion(kind, taken.number, present, taken.recipient.name.simplified()))
            == Prompt::Answer::Yes;

    // The recipient is taken even when the line is refused below; the client
    // it may have come from before stays as it was.
    if (replace) {
        m_trgName->setText(taken.recipient.name);
        m_trgAdres->setText(taken.recipient.adres);
        m_trgID->setText(taken.recipient.id);
        m_trgMOL->setText(taken.recipient.mol);
        m_trgVAT->setText(taken.recipient.vat);
        m_poluchatel->setText(taken.receivedBy);
    }

    if (m_editing) {
        postLine();
        if (m_editing)
            return;
    }
    const InvoiceDocument::Refusal refusal = m_doc.appendRefusal();
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    InvoiceLine line = taken.line;
    line.id = m_doc.newLine().id;
    // The amount includes VAT: a firm registered for VAT gets its net price,
    // whatever "въвеждане на цени с вкл. ДДС" says.
    const InvoiceDocument::Cell wrong = m_doc.post(line, m_doc.vatMode());
    refreshLines();
    const int row = m_doc.rowOf(line.id);
    if (row < 0)
        return;
    m_grid->setCurrentKey(line.id);
    if (wrong != InvoiceDocument::Cell::None)
        return startEditing(m_doc.lines().at(row), wrong);
    updateCommands();
    m_grid->setFocus();
}
