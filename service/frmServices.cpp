/*
 * Maintains the list of repair services: a grid shows the records, and a floating panel over it
 * edits one of them at a time. add() and edit() prepare m_editing and m_isNew, openPanel() copies
 * the record into the inputs, and save() reads them back and inserts or updates. Whether the panel
 * is visible is the editing state itself, so updateCommands() has to run after the panel is shown
 * or hidden. While it is open, the list and the toolbar commands are disabled and the window
 * cannot be closed.
 */
#include "service/frmServices.h"

#include "common/Prompt.h"
#include "grid/GridExport.h"
#include "grid/GridView.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"
#include "store/Database.h"
#include "store/ServicesTable.h"
#include "store/StoreError.h"
#include "widgets/FloatingPanel.h"
#include "widgets/TextInputFilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace {

QLineEdit *input(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The limit also cuts text set by code, so a stored value longer than this would appear
    // shortened in the panel.
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(320);
    return edit;
}

} // namespace

frmServices::frmServices(Database &db, const QString &documentsFolder, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_documents(documentsFolder)
{
    setObjectName(QStringLiteral("frmServices"));
    setWindowTitle(QStringLiteral("Сервизи"));
    setModal(true);
    resize(820, 460);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_add = bar->addAction(QStringLiteral("Нов запис    Ins"));
    m_add->setObjectName(QStringLiteral("btnNew"));
    m_add->setShortcut(QKeySequence(Qt::Key_Insert));
    m_edit = bar->addAction(QStringLiteral("Редакция    F2"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    bar->addSeparator();
    m_export = bar->addAction(QStringLiteral("Експорт"));
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    bar->addSeparator();
    m_close = bar->addAction(QStringLiteral("Изход "));
    m_close->setObjectName(QStringLiteral("btnExit"));
    connect(m_add, &QAction::triggered, this, &frmServices::add);
    connect(m_edit, &QAction::triggered, this, &frmServices::edit);
    connect(m_export, &QAction::triggered, this, &frmServices::exportList);
    // Goes through reject(), the same way as Escape, so both obey the editing check there.
    connect(m_close, &QAction::triggered, this, &frmServices::reject);

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    // The hidden id is the grid's key. The order of these five columns must match the values
    // appended in reload().
    m_grid->setColumns({ GridColumn::integer(QStringLiteral("id"), QStringLiteral("№")).hidden(),
        GridColumn::text(QStringLiteral("Name"), QStringLiteral("Сервиз")),
        GridColumn::text(QStringLiteral("Address"), QStringLiteral("Адрес")),
        GridColumn::text(QStringLiteral("Contact"), QStringLiteral("За контакт")),
        GridColumn::text(QStringLiteral("e-mail"), QStringLiteral("e-mail")) });
    m_grid->setKeyColumn(QStringLiteral("id"));
    m_grid->setFitPadding(10);
    connect(m_grid, &GridView::currentRowChanged, this, &frmServices::updateCommands);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmServices::edit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);

    // The edit panel floats over the list.
    auto *panel = new FloatingPanel(QStringLiteral("EditPanel"), QStringLiteral("Въвеждане / редакция на данни"), this);
    m_panel = panel;
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_name = input(m_panel, QStringLiteral("eName"), 35);
    m_address = input(m_panel, QStringLiteral("eAddress"), 50);
    m_contact = input(m_panel, QStringLiteral("eContact"), 50);
    m_email = input(m_panel, QStringLiteral("eMail"), 50);
    form->addRow(QStringLiteral("Име на сервиза"), m_name);
    form->addRow(QStringLiteral("Адрес, телефони"), m_address);
    form->addRow(QStringLiteral("Лице за контакти"), m_contact);
    form->addRow(QStringLiteral("e-mail"), m_email);
    panel->body()->addLayout(form);
    std::tie(m_save, m_cancel) = panel->addButtons(
        QStringLiteral("Запис"), QStringLiteral("btnRec"), QStringLiteral("Отказ"), QStringLiteral("btnCancel"));
    // Enter in an input reaches "Запис" as the panel's default button, and only
    // so: a second route from the inputs would store, or warn, twice.
    connect(m_save, &QPushButton::clicked, this, &frmServices::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmServices::cancel);
    m_panel->adjustSize();
    m_panel->hide();
    TextInputFilter::attachAll(this);

    // Comes last because it ends in updateCommands(), which needs the actions, the grid and the
    // panel to exist.
    reload();
}

QString frmServices::motherService() const
{
    return CurrentSettings::current().motherService;
}

// Reads the services anew and returns to the service that was current, found by its id, since its
// row number may have changed. On the first call the grid is empty and there is nothing to
// restore.
void frmServices::reload()
{
    const QVariant key = m_grid->currentKey();
    GridRows rows(5);
    for (const ServiceRecord &s : ServiceRecord::all(m_db))
        rows.append({ s.id, s.name, s.address, s.contact, s.email });
    m_grid->setRows(std::move(rows));
    if (key.isValid())
        m_grid->setCurrentKey(key);
    m_grid->fitColumns();
    updateCommands();
}

// Keeps 0, a real service, apart from -1 for no current row. Tests for a value above 0 rule out
// both.
qlonglong frmServices::currentServiceId() const
{
    const QVariant key = m_grid->currentKey();
    return key.isValid() ? key.toLongLong() : -1;
}

// isVisible() is also false while the dialog itself is hidden, so an edit counts only with the
// window on screen.
bool frmServices::isEditing() const
{
    return m_panel->isVisible();
}

// Example with no mother service set: on service 7 both adding and editing are enabled; on service
// 0, or with an empty list, only adding. With a mother service set, adding is off throughout.
void frmServices::updateCommands()
{
    const bool editing = isEditing();
    m_add->setEnabled(!editing && motherService().isEmpty());
    m_edit->setEnabled(!editing && currentServiceId() > 0);
    m_export->setEnabled(!editing);
    m_close->setEnabled(!editing);
    m_grid->setEnabled(!editing);
}

void frmServices::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_grid->fitColumns();
    m_grid->focusFirstRow();
    m_grid->setFocus();
    updateCommands();
}

// Expects m_editing and the enabled state of the name field to be set already: a locked name sends
// the focus to the address instead.
void frmServices::openPanel()
{
    m_name->setText(m_editing.name);
    m_address->setText(m_editing.address);
    m_contact->setText(m_editing.contact);
    m_email->setText(m_editing.email);
    m_panel->show();
    m_panel->placeOver(rect(), 40);
    // Must follow show(), because isEditing() reads the panel's visibility.
    updateCommands();
    (m_name->isEnabled() ? m_name : m_address)->setFocus();
}

// Hides the panel before updateCommands(), which would otherwise still see an edit in progress.
// The name field is unlocked again, as edit() may have locked it.
void frmServices::closePanel()
{
    m_panel->hide();
    m_name->setEnabled(true);
    updateCommands();
    m_grid->fitColumns();
    m_grid->setFocus();
}

// Double use of the shortcut or a disabled command ends at the first check.
void frmServices::add()
{
    if (!m_add->isEnabled())
        return;
    // The id is chosen when the panel opens, but nothing is stored until save(); cancelling simply
    // drops the record.
    m_editing = ServiceRecord { ServicesTable::nextId(m_db), {}, {}, {}, {} };
    m_isNew = true;
    m_name->setEnabled(true);
    openPanel();
}

// Double-clicking a row comes here without passing the action, so the action's state is checked
// first.
void frmServices::edit()
{
    if (!m_edit->isEnabled())
        return;
    const qlonglong id = currentServiceId();
    if (id <= 0)
        return;
    // The record is read from the database again, not taken from the grid's cells.
    for (const ServiceRecord &s : ServiceRecord::all(m_db)) {
        if (s.id == id)
            m_editing = s;
    }
    m_isNew = false;
    // Only the record whose name equals the configured mother service has its name locked; other
    // services can still be renamed.
    m_name->setEnabled(motherService().isEmpty() || m_editing.name != motherService());
    openPanel();
}

// The trimmed values are written back to the inputs before storing, so after a refusal the user
// sees exactly what was tried. The panel then stays open with the entries kept.
void frmServices::save()
{
    if (!isEditing())
        return;
    m_editing.name = m_name->text();
    m_editing.address = m_address->text();
    m_editing.contact = m_contact->text();
    m_editing.email = m_email->text();
    m_editing = m_editing.trimmed();
    m_name->setText(m_editing.name);
    m_address->setText(m_editing.address);
    m_contact->setText(m_editing.contact);
    m_email->setText(m_editing.email);
    try {
        if (m_isNew)
            m_editing.insert(m_db);
        else
            m_editing.update(m_db);
    } catch (const StoreError &) {
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Този сервиз вече е въведен!"));
        // Selected whole, so that the name typed next replaces the refused
        // one instead of being added to it.
        QLineEdit *field = m_name->isEnabled() ? m_name : m_address;
        field->setFocus();
        field->selectAll();
        return;
    }
    // Hidden before reload(), so that the updateCommands() inside it enables the list again.
    m_panel->hide();
    reload();
    // reload() returns to the service that was current before, so a newly added one has to be
    // selected by its id.
    m_grid->setCurrentKey(m_editing.id);
    closePanel();
}

void frmServices::cancel()
{
    if (isEditing())
        closePanel();
}

void frmServices::exportList()
{
    if (!m_export->isEnabled() || m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_documents;
    options.proposedName = QStringLiteral("services");
    options.workFolder = Folders::work();
    GridExport::toExcel(*m_grid, options);
}

// During an edit the first Escape only closes the panel and drops the changes; a second one closes
// the window.
void frmServices::reject()
{
    // Escape cancels an open edit; the window itself stays until it is closed.
    if (isEditing()) {
        cancel();
        return;
    }
    QDialog::reject();
}

// Closing from the title bar during an edit is refused without cancelling it, so the typed text is
// kept, unlike with Escape.
void frmServices::closeEvent(QCloseEvent *event)
{
    if (isEditing())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
