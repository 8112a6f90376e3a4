/*
 * Lists the bank accounts in a grid and edits one at a time in a panel laid over it. Whether that
 * panel is hidden is the whole editing state: isEditing() reads it, and updateCommands() derives
 * from it which commands work and whether the list is enabled. add() and edit() put an account in
 * m_editing and open the panel; save() makes a changed copy from the fields, normalises, checks
 * and stores it, then reads the list again. Code that shows or hides the panel has to call
 * updateCommands() afterwards, or the commands no longer match the state.
 */
#include "invoice/fmBank.h"

#include "common/Prompt.h"
#include "common/Text.h"
#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "invoice/Iban.h"
#include "widgets/FloatingPanel.h"
#include "widgets/LatinCapitalsValidator.h"
#include "widgets/TextInputFilter.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <tuple>

namespace {

QLineEdit *input(QWidget *parent, const QString &name, int maxLength, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(width);
    return edit;
}

} // namespace

fmBank::fmBank(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("fmBank"));
    setWindowTitle(QStringLiteral("Банкови сметки"));
    setModal(true);
    resize(720, 380);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_add = bar->addAction(QStringLiteral("Нов запис     Ins"));
    m_add->setObjectName(QStringLiteral("btnNew"));
    m_add->setShortcut(QKeySequence(Qt::Key_Insert));
    m_edit = bar->addAction(QStringLiteral("Редакция  F2"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // The action has no shortcut of its own: QDialog turns Esc into reject(), which also works
    // while this action is disabled and can then close the panel.
    m_close = bar->addAction(QStringLiteral("Изход    Esc"));
    m_close->setObjectName(QStringLiteral("btnExit"));
    connect(m_add, &QAction::triggered, this, &fmBank::add);
    connect(m_edit, &QAction::triggered, this, &fmBank::edit);
    connect(m_close, &QAction::triggered, this, &fmBank::reject);

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumns({ GridColumn::integer(QStringLiteral("id"), QStringLiteral("№")).hidden(),
        GridColumn::text(QStringLiteral("Bank"), QStringLiteral("Банка")),
        GridColumn::text(QStringLiteral("IBAN"), QStringLiteral("IBAN")),
        GridColumn::text(QStringLiteral("BIC"), QStringLiteral("BIC (SWIFT)")) });
    m_grid->setKeyColumn(QStringLiteral("id"));
    // The list keeps the order by bank name; its columns share the width.
    m_grid->setSortable(false);
    m_grid->gridHeader()->setSectionsMovable(false);
    m_grid->gridHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->gridHeader()->setContextMenuPolicy(Qt::NoContextMenu);
    // updateCommands() reads m_panel, which is created further down, so the grid gets its first
    // rows at the end of the constructor, in reload().
    connect(m_grid, &GridView::currentRowChanged, this, &fmBank::updateCommands);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &fmBank::edit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);

    m_panel = new FloatingPanel(QStringLiteral("EditPanel"), QStringLiteral("   Въвеждане / редакция"), this);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(10);
    m_bank = input(m_panel, QStringLiteral("eBank"), 50, 320);
    m_iban = input(m_panel, QStringLiteral("eIBAN"), Iban::Length, 220);
    m_iban->setValidator(new LatinCapitalsValidator(m_iban));
    m_bic = input(m_panel, QStringLiteral("eBIC"), 11, 120);
    m_bic->setValidator(new LatinCapitalsValidator(m_bic));
    form->addRow(QStringLiteral("Банка, клон"), m_bank);
    form->addRow(QStringLiteral("IBAN"), m_iban);
    form->addRow(QStringLiteral("BIC (SWIFT)"), m_bic);
    m_panel->body()->addLayout(form);
    std::tie(m_save, m_cancel) = m_panel->addButtons(
        QStringLiteral("Запис"), QStringLiteral("btnRec"), QStringLiteral("Изход"), QStringLiteral("btnCancel"));
    connect(m_save, &QPushButton::clicked, this, &fmBank::save);
    connect(m_cancel, &QPushButton::clicked, this, &fmBank::cancel);
    // The signal comes on Enter and on loss of focus. setText() moves the cursor and clears the
    // undo history, so it is skipped when the text already starts as it should.
    connect(m_bank, &QLineEdit::editingFinished, this, [this] {
        const QString capitalised = Text::capitalizeFirst(m_bank->text());
        if (capitalised != m_bank->text())
            m_bank->setText(capitalised);
    });
    m_panel->adjustSize();
    // Without an explicit hide, Qt would show the panel together with the dialog, and isEditing()
    // would be true from the start.
    m_panel->hide();
    TextInputFilter::attachAll(this);

    reload();
}

// The current account is remembered by its id, not by its row, because a new or renamed account
// can shift the rows.
void fmBank::reload()
{
    const QVariant key = m_grid->currentKey();
    const QList<BankAccount> accounts = BankAccount::all(m_db);
    GridRows rows(4);
    for (const BankAccount &a : accounts)
        rows.append({ a.id, a.bank, a.iban, a.bic });
    m_grid->setRows(std::move(rows));
    if (key.isValid())
        m_grid->setCurrentKey(key);
    updateCommands();
}

// Stored accounts are taken to have ids above 0, so 0 can mean "none"; updateCommands() disables
// editing on it.
qlonglong fmBank::currentAccountId() const
{
    const QVariant key = m_grid->currentKey();
    return key.isValid() ? key.toLongLong() : 0;
}

bool fmBank::isEditing() const
{
    // isHidden() tells the panel's own state; isVisible() would also be false while the dialog
    // itself is not on screen.
    return !m_panel->isHidden();
}

void fmBank::updateCommands()
{
    const bool editing = isEditing();
    m_add->setEnabled(!editing);
    m_edit->setEnabled(!editing && currentAccountId() > 0);
    m_close->setEnabled(!editing);
    m_grid->setEnabled(!editing);
}

void fmBank::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!isEditing()) {
        reload();
        m_grid->focusFirstRow();
        m_grid->setFocus();
    }
}

void fmBank::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isEditing())
        m_panel->move(24, 40);
}

// Expects m_editing to be filled. The panel is shown before updateCommands(), which looks at it,
// and the focus is set last, because disabling the list can move the focus.
void fmBank::openPanel()
{
    m_bank->setText(m_editing.bank);
    m_iban->setText(m_editing.iban);
    m_bic->setText(m_editing.bic);
    m_panel->show();
    // Near the top left corner, over the list.
    m_panel->move(24, 40);
    m_panel->raise();
    updateCommands();
    m_bank->setFocus();
}

void fmBank::closePanel()
{
    m_panel->hide();
    // This enables the list again; while disabled it could not take the focus.
    updateCommands();
    m_grid->setFocus();
}

void fmBank::add()
{
    if (!m_add->isEnabled())
        return;
    m_editing = BankAccount();
    openPanel();
}

void fmBank::edit()
{
    if (!m_edit->isEnabled())
        return;
    // The account is read from the database again, not from the row. If it is gone, m_editing
    // keeps the id 0 and the panel stays closed.
    const qlonglong id = currentAccountId();
    m_editing = BankAccount();
    for (const BankAccount &a : BankAccount::all(m_db)) {
        if (a.id == id)
            m_editing = a;
    }
    if (m_editing.id == 0)
        return;
    openPanel();
    m_bank->selectAll();
}

void fmBank::refuse(QLineEdit *field)
{
    field->selectAll();
    field->setFocus();
}

bool fmBank::save()
{
    if (!isEditing())
        return false;
    // The copy keeps the id of the edited account, while m_editing stays unchanged until the store
    // has succeeded.
    BankAccount account = m_editing;
    account.bank = m_bank->text();
    account.iban = m_iban->text();
    account.bic = m_bic->text();
    account = account.normalised();
    // The operator sees the normalised values, the same ones that are checked and stored.
    m_bank->setText(account.bank);
    m_iban->setText(account.iban);
    m_bic->setText(account.bic);

    if (const BankAccountCheck::Refusal refusal = BankAccountCheck::check(account, m_db)) {
        if (refusal.icon == Prompt::Icon::Error)
            Prompt::instance().error(QStringLiteral("Грешка"), refusal.message);
        else
            Prompt::instance().warning(QStringLiteral("Грешка"), refusal.message);
        using Field = BankAccountCheck::Field;
        // A refusal that names neither the IBAN nor the BIC leads to the bank name.
        refuse(refusal.field == Field::Iban ? m_iban : refusal.field == Field::Bic ? m_bic : m_bank);
        return false;
    }
    // A typo in the IBAN sends the firm's money elsewhere; the operator may
    // still keep an account exactly as the bank wrote it.
    if (!Iban::checkDigitsValid(account.iban)
        && Prompt::instance().question(QStringLiteral("Съобщение"), BankAccountCheck::checksumQuestion(),
               Prompt::Answer::No, Prompt::Icon::Warning)
            != Prompt::Answer::Yes) {
        refuse(m_iban);
        return false;
    }
    // If this throws, the lines below are skipped and the panel stays open with its text.
    account.store(m_db);
    m_editing = account;
    // Hidden before reload(), so that the commands are worked out for the list. reload() returns
    // to the earlier row; the next call then moves to the saved account, by the id it has after
    // store().
    m_panel->hide();
    reload();
    m_grid->setCurrentKey(account.id);
    closePanel();
    return true;
}

// The typed text is simply dropped: the next add() or edit() overwrites m_editing and the fields.
void fmBank::cancel()
{
    if (isEditing())
        closePanel();
}

void fmBank::reject()
{
    // Escape leaves the panel first; the window closes from the list.
    if (isEditing()) {
        cancel();
        return;
    }
    QDialog::reject();
}
