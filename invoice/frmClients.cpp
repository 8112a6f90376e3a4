/*
 * Shows the client list in a modal dialog and adds, changes, deletes and exports clients from it.
 * The window is either browsing or editing, and the visibility of the floating panel tells which;
 * updateCommands turns that into the enabled state of the commands and the list. openPanel copies
 * a Client into the inputs and keeps it in m_editing, save checks the inputs and writes them over
 * a copy of it, and reload reads the whole table again. Whatever shows or hides the panel must see
 * to it that updateCommands runs afterwards, since add, edit and exportList use the enabled state
 * as their guard.
 */
#include "invoice/frmClients.h"

#include "common/Prompt.h"
#include "grid/GridExport.h"
#include "grid/GridView.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "widgets/FloatingPanel.h"
#include "widgets/TextInputFilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace {

// VAT numbers are written in capitals whatever the keyboard is set to.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text comes by reference, so the capitals replace what was typed. The answer is
    // Acceptable for any text: this validator refuses nothing, and the length is limited by the
    // edit's own maximum.
    State validate(QString &text, int &) const override
    {
        text = text.toUpper();
        return Acceptable;
    }
};

QLineEdit *input(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(300);
    return edit;
}

const QString errorCaption = QStringLiteral("Грешка");

} // namespace

frmClients::frmClients(Database &db, const QString &documentsFolder, const QString &workFolder, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_documents(documentsFolder)
    , m_work(workFolder)
{
    setObjectName(QStringLiteral("frmClients"));
    setWindowTitle(QStringLiteral("Клиенти"));
    setModal(true);
    resize(900, 480);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_add = bar->addAction(QStringLiteral("Нов запис     Ins"));
    m_add->setObjectName(QStringLiteral("btnNew"));
    m_add->setShortcut(QKeySequence(Qt::Key_Insert));
    m_edit = bar->addAction(QStringLiteral("Редакция  F2"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    bar->addSeparator();
    m_export = bar->addAction(QStringLiteral("Експорт"));
    m_export->setObjectName(QStringLiteral("btnExport"));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    m_close = bar->addAction(QStringLiteral("Изход    Esc"));
    // No shortcut is set for the Esc in the caption: QDialog turns that key into reject(), to
    // which this action is connected as well.
    m_close->setObjectName(QStringLiteral("btnExit"));
    connect(m_add, &QAction::triggered, this, &frmClients::add);
    connect(m_edit, &QAction::triggered, this, &frmClients::edit);
    connect(m_export, &QAction::triggered, this, &frmClients::exportList);
    connect(m_close, &QAction::triggered, this, &frmClients::reject);

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    // reload fills its rows in the order of these columns, so the two must change together. The id
    // is carried hidden as the key; the VAT number is not listed and is seen in the panel.
    m_grid->setColumns({ GridColumn::integer(QStringLiteral("id"), QStringLiteral("№")).hidden(),
        GridColumn::text(QStringLiteral("Name"), QStringLiteral("Клиент")),
        GridColumn::text(QStringLiteral("BStat"), QStringLiteral("Булстат")),
        GridColumn::text(QStringLiteral("Adres"), QStringLiteral("Адрес")),
        GridColumn::text(QStringLiteral("MOL"), QStringLiteral("МОЛ")),
        GridColumn::text(QStringLiteral("Contact"), QStringLiteral("За контакт")) });
    m_grid->setKeyColumn(QStringLiteral("id"));
    m_grid->setSortable(false);
    m_grid->setFitPadding(10);
    connect(m_grid, &GridView::currentRowChanged, this, &frmClients::updateCommands);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmClients::edit);
    // The list's own delete command, as a data grid offers it.
    m_delete = new QAction(QStringLiteral("Изтриване"), m_grid);
    m_delete->setObjectName(QStringLiteral("actDelete"));
    m_delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Works only while the list has the focus, so Ctrl+Delete keeps its editing meaning inside the
    // inputs.
    m_delete->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(m_delete);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_delete, &QAction::triggered, this, &frmClients::removeCurrent);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);

    m_panel = new FloatingPanel(QStringLiteral("pEdit"), QStringLiteral("   Въвеждане / редакция"), this);
    m_panel->setDraggable();
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_name = input(m_panel, "eClient", 30);
    m_adres = input(m_panel, "eAdres", 35);
    m_code = input(m_panel, "eID", 13);
    // Digits only. An empty code passes the pattern too, so the length is judged later, in save.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
    m_vat = input(m_panel, "eVat", 15);
    m_vat->setValidator(new UpperCaseValidator(m_vat));
    m_mol = input(m_panel, "eMOL", 35);
    m_contact = input(m_panel, "eContact", 50);
    form->addRow(QStringLiteral("Клиент"), m_name);
    form->addRow(QStringLiteral("Адрес"), m_adres);
    form->addRow(QStringLiteral("ЕИК No"), m_code);
    form->addRow(QStringLiteral("ДДС. No"), m_vat);
    form->addRow(QStringLiteral("МОЛ"), m_mol);
    form->addRow(QStringLiteral("За контакт"), m_contact);
    m_panel->body()->addLayout(form);
    std::tie(m_save, m_cancel) = m_panel->addButtons(
        QStringLiteral("Запис"), QStringLiteral("btnRec"), QStringLiteral("Изход"), QStringLiteral("btnCancel"));
    connect(m_save, &QPushButton::clicked, this, &frmClients::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmClients::cancel);
    setTabOrder(m_name, m_adres);
    setTabOrder(m_adres, m_code);
    setTabOrder(m_code, m_vat);
    setTabOrder(m_vat, m_mol);
    setTabOrder(m_mol, m_contact);
    // Leaving one of these four normalises its text in eventFilter. The code has a step of its own
    // there, and the VAT number is not watched.
    for (QLineEdit *normalised : { m_name, m_adres, m_mol, m_contact })
        normalised->installEventFilter(this);
    m_code->installEventFilter(this);
    m_panel->adjustSize();
    m_panel->hide();
    TextInputFilter::attachAll(this);

    // Comes last, because reload fills the grid and its updateCommands touches the actions and the
    // panel made above.
    reload();
}

void frmClients::reload()
{
    // Remembered before the rows are replaced, so that the same client stays current. An invalid
    // key means that nothing was current.
    const QVariant key = m_grid->currentKey();
    GridRows rows(6);
    for (const Client &c : Client::all(m_db))
        rows.append({ c.id, c.name, c.bstat, c.adres, c.mol, c.contact });
    m_grid->setRows(std::move(rows));
    if (key.isValid())
        m_grid->setCurrentKey(key);
    m_grid->fitColumns();
    updateCommands();
}

qlonglong frmClients::currentClientId() const
{
    const QVariant key = m_grid->currentKey();
    // 0 stands for no current row; an id above 0 marks a stored client, here as in save.
    return key.isValid() ? key.toLongLong() : 0;
}

bool frmClients::isEditing() const
{
    // A child counts as visible only when its window is shown too, so this is also false
    // throughout the constructor and once the dialog has closed.
    return m_panel->isVisible();
}

void frmClients::updateCommands()
{
    const bool browsing = !isEditing();
    m_add->setEnabled(browsing);
    m_edit->setEnabled(browsing);
    m_export->setEnabled(browsing);
    m_close->setEnabled(browsing);
    m_delete->setEnabled(browsing && currentClientId() > 0);
    // The list is locked while the panel is open, so the current row cannot be moved by mouse or
    // key during an edit.
    m_grid->setEnabled(browsing);
}

void frmClients::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_grid->fitColumns();
    m_grid->focusFirstRow();
    m_grid->setFocus();
    updateCommands();
    // Taken once and cleared before edit runs, so a later show does not open the panel again. It
    // comes after updateCommands because edit does nothing while its action is disabled. An id
    // that is not in the list leaves the window browsing.
    if (m_editOnOpen > 0) {
        const qlonglong id = m_editOnOpen;
        m_editOnOpen = 0;
        if (m_grid->setCurrentKey(id))
            edit();
    }
}

bool frmClients::eventFilter(QObject *watched, QEvent *event)
{
    // The inputs are only watched: the event goes on afterwards, so they still handle their own
    // loss of focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_code)
            codeLeft();
        else if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->setText(ClientRules::normalised(edit->text()));
    }
    return QDialog::eventFilter(watched, event);
}

void frmClients::codeLeft()
{
    // Only a number already there is replaced: an empty one stays empty, as a
    // firm without VAT registration has none.
    if (m_vat->text().trimmed().isEmpty())
        return;
    // An empty answer leaves the typed number as it is.
    const QString vat = ClientRules::vatFromCode(m_code->text().trimmed());
    if (!vat.isEmpty())
        m_vat->setText(vat);
}

void frmClients::openPanel(const Client &client)
{
    // The whole record is kept, not just what the inputs show: save starts from it, so the id and
    // anything without an input survive the edit.
    m_editing = client;
    m_name->setText(client.name);
    m_adres->setText(client.adres);
    m_code->setText(client.bstat);
    m_vat->setText(client.vat);
    m_mol->setText(client.mol);
    m_contact->setText(client.contact);
    m_panel->show();
    m_panel->move(12, 40);
    m_panel->raise();
    updateCommands();
    m_name->setFocus();
    m_name->selectAll();
}

void frmClients::closePanel()
{
    // Hidden first, because updateCommands reads the panel's visibility. The list has to be
    // enabled again before it can take the focus.
    m_panel->hide();
    updateCommands();
    m_grid->fitColumns();
    m_grid->setFocus();
}

void frmClients::add()
{
    if (!m_add->isEnabled())
        return;
    openPanel(Client {});
}

void frmClients::edit()
{
    if (!m_edit->isEnabled())
        return;
    // With no current row the id asked for is 0. Whenever no client is found the panel opens
    // blank, and saving then adds a new one.
    const std::optional<Client> client = Client::byId(m_db, currentClientId());
    openPanel(client ? *client : Client {});
}

void frmClients::removeCurrent()
{
    const qlonglong id = currentClientId();
    if (isEditing() || id <= 0)
        return;
    const QString name = m_grid->currentValue(QStringLiteral("Name")).toString();
    if (Prompt::instance().question(QStringLiteral("Изтриване"),
            QStringLiteral("Желаете ли да изтриете клиента „%1“?").arg(name), Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    Client::remove(m_db, id);
    reload();
}

void frmClients::refuse(QLineEdit *field, const QString &text)
{
    Prompt::instance().warning(errorCaption, text);
    field->setFocus();
    field->selectAll();
}

// The checks follow the order of the form, and the first that fails ends the save with the panel
// still open. Each text is put back normalised before its test, so what is checked is what is
// stored. The contact may stay empty, and the VAT number is stored without a check.
void frmClients::save()
{
    if (!isEditing())
        return;
    m_name->setText(ClientRules::normalised(m_name->text()));
    if (m_name->text().isEmpty())
        return refuse(m_name, QStringLiteral("Въведете име на клиента!"));
    m_adres->setText(ClientRules::normalised(m_adres->text()));
    if (m_adres->text().isEmpty())
        return refuse(m_adres, QStringLiteral("Въведете адрес на клиент!"));
    // An unusual length is only questioned. On Yes the code is stored as typed, apart from blanks
    // at its ends.
    if (!ClientRules::codeLengthAccepted(m_code->text().trimmed())) {
        const Prompt::Answer answer = Prompt::instance().question(errorCaption,
            QStringLiteral("Идентификационнния код трябва да е с дължина 9 или 13 символа!\r"
                           "Разлика е допустима само за небългарски фирми\r\rЖелаете ли да продължите?"),
            Prompt::Answer::No);
        if (answer != Prompt::Answer::Yes) {
            m_code->setFocus();
            m_code->selectAll();
            return;
        }
    }
    m_mol->setText(ClientRules::normalised(m_mol->text()));
    if (m_mol->text().isEmpty())
        return refuse(m_mol, QStringLiteral("Въведете материално отговорно лице!"));
    m_contact->setText(ClientRules::normalised(m_contact->text()));

    // Works on a copy: if the write throws, m_editing still has its old id, so the next attempt
    // makes the same choice between insert and update.
    Client client = m_editing;
    client.name = m_name->text();
    client.adres = m_adres->text();
    client.bstat = m_code->text().trimmed();
    client.vat = m_vat->text().trimmed();
    client.mol = m_mol->text();
    client.contact = m_contact->text();
    try {
        if (client.id > 0)
            client.update(m_db);
        else
            client.id = client.insert(m_db);
    } catch (const StoreError &) {
        return refuse(m_name, QStringLiteral("Грешка при запис!"));
    }
    // Hidden before reload, so that the updateCommands called there already sees browsing. The
    // saved client is made current after reload, which puts back the row that was current before;
    // for a new client that is another one.
    m_panel->hide();
    reload();
    m_grid->setCurrentKey(client.id);
    closePanel();
}

void frmClients::cancel()
{
    if (isEditing())
        closePanel();
}

void frmClients::exportList()
{
    if (!m_export->isEnabled() || m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_documents;
    options.proposedName = QStringLiteral("clients");
    options.workFolder = m_work;
    GridExport::toExcel(*m_grid, options);
}

void frmClients::reject()
{
    // Esc closes just the panel first; a second one closes the window.
    if (isEditing()) {
        cancel();
        return;
    }
    QDialog::reject();
}

void frmClients::closeEvent(QCloseEvent *event)
{
    // The title bar's close button does nothing while the panel is open; the edit has to be saved
    // or cancelled first.
    if (isEditing())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
