/*
 * Shows the register of second-hand devices as a list with a filter, a search and a details pane,
 * and starts the operations on the current row. Rows from refresh(), search() and limitToNoRows()
 * all pass through setRows(), which ends in rowChanged(). That loads the current record and
 * derives from it the enabled commands, the details and the information panel. The operations on a
 * record load it again and check it before they act, because the list may be older than the
 * database. Intake, sale and contract printing run through the hooks given to setHooks(), and
 * their commands stay disabled without them.
 */
#include "secondhand/frmSndHand.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "grid/GridExport.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "secondhand/ConsignmentDetails.h"
#include "secondhand/ConsignmentMoves.h"
#include "secondhand/frmChPrices.h"
#include "secondhand/frmPay.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"
#include "widgets/PeriodFields.h"
#include "widgets/SearchBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using ConsignmentRegister::Filter;
using ConsignmentRegister::SearchField;

// Builds the parts but reads no rows; the first list comes from opening(), when the window is
// shown.
frmSndHand::frmSndHand(const ServiceContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmSndHand"));
    setWindowTitle(QStringLiteral("Уреди втора употреба"));

    buildToolbar();
    buildFilterBar();

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt; color: #1f4e79; padding: 6px 8px;"));

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumns(ConsignmentRegister::columns());
    m_grid->setKeyColumn(ConsignmentRegister::keyColumn);
    // Leva and euro are never added into one figure.
    m_grid->gridModel()->setTotalsSplit(
        ConsignmentRegister::currencyColumn, ConsignmentRegister::totalsAfter, ConsignmentRegister::totalsLabel);
    m_grid->setFitPadding(10);
    m_grid->sortBy(ConsignmentRegister::sortColumn);
    connect(m_grid, &GridView::currentRowChanged, this, &frmSndHand::rowChanged);

    m_details = new ConsignmentDetails(this);
    m_details->hide();

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(4);
    body->addWidget(m_grid, 1);
    body->addWidget(m_details);

    // The search panel opens above the list rather than over it, so that it
    // never hides the rows it found.
    buildSearchPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);
    // From the first of the month to today: on 17 March the period is 1 to 17 March. opening()
    // sets the same period again on each showing.
    m_period->setPeriod(Format::firstDayOfMonth(Clock::today()), Clock::today());
    filterChanged();
    updateCommands();
}

frmSndHand::~frmSndHand() = default;

void frmSndHand::buildToolbar()
{
    auto *bar = m_toolbar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    bar->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar { spacing: 0px; padding: 0px 4px; }"
                       "QToolBar#ToolBar::separator { width: 1px; margin: 4px 2px; background: #b4c0cc; }"
                       "QToolBar#ToolBar QToolButton { padding: 2px 4px; margin: 0px; border: 1px solid transparent;"
                       " border-radius: 3px; }"
                       "QToolBar#ToolBar QToolButton:hover { border-color: #9fb3c8; background: #e4edf6; }"
                       "QToolBar#ToolBar QToolButton:pressed, QToolBar#ToolBar QToolButton:checked {"
                       " border-color: #7f9db9; background: #cddbe9; }"));

    auto *operations = new QMenu(this);
    operations->setObjectName(QStringLiteral("mnOperations"));
    // Makes an action owned by the register, puts it into the given menu or bar and connects it.
    // The slot is generic so that QWidget::close can be passed as well as the register's own
    // methods.
    auto add = [this](QWidget *where, const QString &text, const QString &name, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        where->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_intakeAction = add(operations, QStringLiteral("Приемане на уред"), QStringLiteral("btnGet"), &frmSndHand::intake);
    m_saleAction = add(operations, QStringLiteral("Продажба"), QStringLiteral("btnSale"), &frmSndHand::sale);
    operations->addSeparator();
    m_pricesAction
        = add(operations, QStringLiteral("Промяна на цени"), QStringLiteral("btnChPrices"), &frmSndHand::changePrices);
    m_annulAction
        = add(operations, QStringLiteral("Анулиране на продажба"), QStringLiteral("btnAnul"), &frmSndHand::annulSale);
    m_payAction = add(operations, QStringLiteral("Изплащане"), QStringLiteral("btnPay"), &frmSndHand::payOut);
    m_returnAction
        = add(operations, QStringLiteral("Връщане на уред"), QStringLiteral("btnReturn"), &frmSndHand::returnToOwner);
    operations->addSeparator();
    m_reprintConsignmentAction = add(operations, QStringLiteral("Повторен печат на договор консигнация"),
        QStringLiteral("btnPrintDog"), &frmSndHand::reprintConsignment);
    m_reprintSaleAction = add(operations, QStringLiteral("Повторен печат на договор за продажба"),
        QStringLiteral("btnPrintSale"), &frmSndHand::reprintSale);
    // The keys belong to the whole register, wherever the focus is in it; a
    // disabled command takes no key.
    m_saleAction->setShortcut(QKeySequence(Qt::Key_F2));
    m_saleAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut's context counts from the widgets the action was added to. In the menu alone F2
    // would not answer to the focus in the list, so the action is added to the register too.
    addAction(m_saleAction);

    auto *operationsButton = new QToolButton(bar);
    operationsButton->setObjectName(QStringLiteral("btnOperations"));
    operationsButton->setText(QStringLiteral("Операции"));
    operationsButton->setMenu(operations);
    // One click opens the menu, as the button has no action of its own.
    operationsButton->setPopupMode(QToolButton::InstantPopup);
    operationsButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(operationsButton);
    bar->addSeparator();

    m_searchAction = add(bar, QStringLiteral("Търсене   F3"), QStringLiteral("btnSearch"), &frmSndHand::toggleSearch);
    // The action is connected by triggered, which setChecked() does not emit, so toggleSearch()
    // can set the mark without calling itself again.
    m_searchAction->setCheckable(true);
    m_searchAction->setShortcut(QKeySequence(Qt::Key_F3));
    m_searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_searchAction);
    m_columnsAction = new QAction(QStringLiteral("Видими колони"), this);
    m_columnsAction->setObjectName(QStringLiteral("btnColumns"));
    m_columnsAction->setCheckable(true);
    bar->addAction(m_columnsAction);
    connect(m_columnsAction, &QAction::toggled, this, &frmSndHand::toggleColumnChooser);
    bar->addSeparator();
    m_printAction = add(bar, QStringLiteral("Печат"), QStringLiteral("btnPrint"), &frmSndHand::printList);
    m_exportAction = add(bar, QStringLiteral("Експорт"), QStringLiteral("btnExport"), &frmSndHand::exportList);
    bar->addSeparator();
    m_detailsAction = new QAction(QStringLiteral("Информация"), this);
    m_detailsAction->setObjectName(QStringLiteral("btnInfo"));
    m_detailsAction->setToolTip(QStringLiteral("Панел Информация"));
    m_detailsAction->setCheckable(true);
    bar->addAction(m_detailsAction);
    // Connected by toggled, which also comes when code changes the mark. That is how opening()
    // hides the pane by unchecking the action.
    connect(m_detailsAction, &QAction::toggled, this, [this](bool on) { m_details->setVisible(on); });
    bar->addSeparator();
    m_closeAction = add(bar, QStringLiteral("Изход "), QStringLiteral("btnExit"), &QWidget::close);
}

void frmSndHand::buildFilterBar()
{
    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("FilterBar"));
    auto *row = new QHBoxLayout(m_filterBar);
    row->setContentsMargins(8, 6, 8, 6);
    m_filter = new QComboBox(m_filterBar);
    m_filter->setObjectName(QStringLiteral("cmbFilter"));
    m_filter->addItems(ConsignmentRegister::filterTexts());
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_period = new PeriodFields(Period::Rule::ChangedGivesWay,
        { QStringLiteral("FromDate"), QStringLiteral("ToDate"), {}, QStringLiteral("btnToday") }, m_filterBar);
    // The two date fields belong to m_period; these pointers only give refresh() and the shortcuts
    // direct access to them.
    m_from = m_period->from();
    m_to = m_period->to();
    m_refresh = new QPushButton(QStringLiteral("Обновяване"), m_filterBar);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    row->addWidget(m_filter);
    row->addSpacing(12);
    m_period->addTo(row, QStringLiteral("Oт:"), QStringLiteral("до"));
    row->addSpacing(12);
    row->addWidget(m_refresh);
    row->addStretch(1);
    connect(m_refresh, &QPushButton::clicked, this, &frmSndHand::refresh);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &frmSndHand::filterChanged);
    // refresh() disables the button once the list matches the filter bar, and a changed period
    // makes it useful again.
    connect(m_period, &PeriodFields::changed, this, [this] { m_refresh->setEnabled(true); });
    // "Обновяване" is the bar's default: Enter in the choice or a date runs it.
    for (QWidget *w :
        { static_cast<QWidget *>(m_filter), static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to) }) {
        // Return and the Enter of the number pad are separate keys in Qt, so each field gets a
        // shortcut for both.
        for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
            auto *enter = new QShortcut(QKeySequence(key), w, nullptr, nullptr, Qt::WidgetShortcut);
            // animateClick() does nothing on a disabled button, so Enter does not read the list
            // again while the filter and the period are unchanged.
            connect(enter, &QShortcut::activated, m_refresh, &QPushButton::animateClick);
        }
    }
}

void frmSndHand::buildSearchPanel()
{
    SearchBar::Setup setup;
    setup.fields = ConsignmentRegister::searchFieldTexts();
    setup.ways = ConsignmentRegister::searchWayTexts();
    // Marks the contract number as the number field. search() treats the same field apart and does
    // not search inside it.
    setup.numberField = int(SearchField::ContractNumber);
    setup.textName = QStringLiteral("eString");
    m_searchPanel = new SearchBar(setup, this);
    m_searchPanel->setAutoFillBackground(true);
    m_searchPanel->setStyleSheet(
        QStringLiteral("QFrame#SearchPanel { background: #f7f9fb; border: 1px solid #8fa3b8; }"));
    connect(m_searchPanel, &SearchBar::searchRequested, this, &frmSndHand::search);
    connect(m_searchPanel, &SearchBar::closeRequested, this, &frmSndHand::toggleSearch);
}

// Whether intake, sale and the two reprints are enabled depends on their hooks, so the commands
// are worked out again.
void frmSndHand::setHooks(const Hooks &hooks)
{
    m_hooks = hooks;
    updateCommands();
}

// Prepares the filter bar only: the period is open just for filters that use one, and the list
// waits for "Обновяване".
void frmSndHand::filterChanged()
{
    // The index is cast straight to Filter, so ConsignmentRegister::filterTexts() has to keep the
    // order of the enum.
    m_period->setEnabled(ConsignmentRegister::hasPeriod(Filter(m_filter->currentIndex())));
    m_refresh->setEnabled(true);
}

// Choosing the index that is already set emits no signal, so filterChanged() is called here as
// well. Running it twice does no harm.
void frmSndHand::setFilter(Filter filter)
{
    m_filter->setCurrentIndex(int(filter));
    filterChanged();
}

void frmSndHand::listFor(RegisterCommand)
{
    // Every command of the main window that finds nothing to do here runs the
    // opening routine instead (showCurrent); no list of its own.
}

// Returns the register to its starting state: no search, devices in the shop, the current month,
// details closed.
void frmSndHand::opening()
{
    // First, because an open search keeps the filter bar disabled, and a disabled field cannot
    // take the focus.
    if (isSearching())
        toggleSearch();
    setFilter(Filter::InShop);
    m_period->setPeriod(Format::firstDayOfMonth(Clock::today()), Clock::today());
    filterChanged();
    // Holds only when the list comes out empty; with rows in it, refresh() moves the focus to the
    // grid.
    m_filter->setFocus();
    refresh();
    if (m_ctx.showInformation && isVisible())
        m_ctx.showInformation(true);
    m_detailsAction->setChecked(false);
}

void frmSndHand::showCurrent()
{
    opening();
}

// Replaces the whole list and its title. A list with rows starts on its first row, so a caller
// that wants another one selects it afterwards with setCurrentKey().
void frmSndHand::setRows(GridRows rows, const QString &title)
{
    m_title->setText(title);
    m_grid->setRows(std::move(rows));
    if (!m_grid->isEmpty()) {
        m_grid->focusFirstRow();
        m_grid->fitColumns();
    }
    // Called directly, so that the commands and the panes follow the new list even when it is
    // empty.
    rowChanged();
}

// A missing date is replaced in the field itself, so the query, the title and what the operator
// sees use the same period.
void frmSndHand::refresh()
{
    if (!m_from->date().isValid())
        m_from->setDate(ConsignmentRegister::defaultFrom());
    if (!m_to->date().isValid())
        m_to->setDate(Clock::today());
    const auto filter = Filter(m_filter->currentIndex());
    setRows(ConsignmentRegister::byFilter(*m_ctx.db, filter, m_from->date(), m_to->date()),
        ConsignmentRegister::filterTitle(CurrentSettings::current().eShopName, filter, m_from->date(), m_to->date()));
    // The list now matches the bar; a change of the filter or the period enables the button again.
    m_refresh->setEnabled(false);
    if (m_grid->isEmpty())
        m_filter->setFocus();
    else
        m_grid->setFocus();
}

void frmSndHand::limitToNoRows()
{
    // An empty list still carries the register's number of columns, so it fits the grid's columns.
    setRows(GridRows(int(ConsignmentRegister::columns().size())), QString());
}

QString frmSndHand::title() const
{
    return m_title->text();
}

// The grid supplies only the key; the record itself is read from the database at each call. Empty
// when no row is current or the load gives no record.
std::optional<Consignment> frmSndHand::currentRecord() const
{
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return std::nullopt;
    return Consignment::load(*m_ctx.db, key.toLongLong());
}

// The record is loaded once and shared, so the commands, the details and the information panel
// speak of the same state.
void frmSndHand::rowChanged()
{
    const std::optional<Consignment> record = currentRecord();
    m_commands = ConsignmentRegister::commandsFor(record);
    updateCommands();
    m_details->showRecord(record);
    updateInformation(record);
}

// A command on a record needs the record's state to allow it and, where a hook does the work, the
// hook to be set. Intake needs no record but is closed during a search.
void frmSndHand::updateCommands()
{
    m_intakeAction->setEnabled(bool(m_hooks.intake) && !isSearching());
    m_saleAction->setEnabled(m_commands.sell && bool(m_hooks.sale));
    m_pricesAction->setEnabled(m_commands.changePrices);
    m_annulAction->setEnabled(m_commands.annulSale);
    m_payAction->setEnabled(m_commands.payOut);
    m_returnAction->setEnabled(m_commands.returnToOwner);
    m_reprintConsignmentAction->setEnabled(m_commands.reprintConsignment && bool(m_hooks.printConsignmentContract));
    m_reprintSaleAction->setEnabled(m_commands.reprintSale && bool(m_hooks.printSaleContract));
}

void frmSndHand::updateInformation(const std::optional<Consignment> &record)
{
    if (!m_ctx.setInformation)
        return;
    // Cleared first, so that without a current record nothing of the previous one remains.
    m_ctx.setInformation(QString(), {});
    // The detail panel of the record before goes with it.
    if (m_ctx.showInformation && isVisible()) {
        m_ctx.showInformation(false);
        m_ctx.showInformation(true);
    }
    if (!record)
        return;
    // The handler keeps its own copy of the record. A link may be followed long after this call,
    // when the referenced record no longer exists.
    m_ctx.setInformation(ConsignmentRegister::informationHtml(*record),
        [shown = *record](const QString &link) { return ConsignmentRegister::linkDetails(shown, link); });
}

// The commands without an action in this register count as disabled.
bool frmSndHand::commandEnabled(RegisterCommand command) const
{
    switch (command) {
    case RegisterCommand::Intake:
        return m_intakeAction->isEnabled();
    case RegisterCommand::Sale:
        return m_saleAction->isEnabled();
    case RegisterCommand::NewOrder:
    case RegisterCommand::Report:
    case RegisterCommand::HandOver:
        break;
    }
    return false;
}

// Does not test whether the command is enabled; intake() and sale() do that themselves.
void frmSndHand::runCommand(RegisterCommand command)
{
    switch (command) {
    case RegisterCommand::Intake:
        intake();
        break;
    case RegisterCommand::Sale:
        sale();
        break;
    case RegisterCommand::NewOrder:
    case RegisterCommand::Report:
    case RegisterCommand::HandOver:
        break;
    }
}

void frmSndHand::intake()
{
    if (!m_intakeAction->isEnabled())
        return;
    // The hook returns the id of the stored record, or 0 when nothing was stored. The register may
    // have been closed in the meantime, and then there is no list to bring up to date.
    const qlonglong stored = m_hooks.intake(this);
    if (stored == 0 || !isVisible())
        return;
    // The new record joins the list and becomes the current one.
    refresh();
    // refresh() reads by the current filter and stands on the first row. When the filter leaves
    // the new record out, the key is not found and the first row stays current.
    if (m_grid->setCurrentKey(stored))
        rowChanged();
}

void frmSndHand::sale()
{
    const std::optional<Consignment> record = currentRecord();
    // The enabled state covers the hook, and canSell() is asked again of the record just loaded,
    // which may have been sold since the list was read.
    if (!record || !m_saleAction->isEnabled() || !ConsignmentState::canSell(*record))
        return;
    if (m_hooks.sale(*record, this))
        refresh();
}

void frmSndHand::changePrices()
{
    const std::optional<Consignment> record = currentRecord();
    if (!record || !ConsignmentState::canChangeSalePrice(*record))
        return;
    frmChPrices window(*m_ctx.db, this);
    if (!window.run(*record))
        return;
    // The row shows the new prices where it stands; the list is not read again.
    reloadCurrentRow();
    // The row has not changed, only its values, so the details and the information panel are
    // filled again from here.
    rowChanged();
}

void frmSndHand::payOut()
{
    const std::optional<Consignment> record = currentRecord();
    if (!record || !ConsignmentState::canPayOut(*record))
        return;
    frmPay window(*m_ctx.db, this);
    if (!window.run(*record))
        return;
    // A payout can change which records the filter takes in, so the whole list is read again,
    // which moves the current row to the first.
    refresh();
    // Back on the record, when the list still holds it.
    if (m_grid->setCurrentKey(record->id))
        rowChanged();
}

void frmSndHand::returnToOwner()
{
    const std::optional<Consignment> record = currentRecord();
    if (!record || !ConsignmentState::canReturn(*record))
        return;
    // The question is given No as its third argument, and any answer other than Yes leaves the
    // record as it is.
    if (Prompt::instance().question(QStringLiteral("Връщане на уред"),
            QStringLiteral("Моля потвърдете връщането на уреда."), Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    ConsignmentMoves::returnToOwner(*m_ctx.db, *record);
    refresh();
}

void frmSndHand::annulSale()
{
    const std::optional<Consignment> record = currentRecord();
    if (!record || !ConsignmentState::canAnnulSale(*record))
        return;
    if (Prompt::instance().question(QStringLiteral("Анулиране"),
            QStringLiteral("Продажбата ще бъде анулирана!\rЖелаете ли да продължите?"), Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    // The sale is annulled on the record loaded above, not on the values of the row.
    ConsignmentMoves::annulSale(*m_ctx.db, *record);
    refresh();
}

void frmSndHand::reprintConsignment()
{
    const std::optional<Consignment> record = currentRecord();
    // The action is enabled only with its hook set, so this test also keeps an empty hook from
    // being called.
    if (record && m_reprintConsignmentAction->isEnabled())
        m_hooks.printConsignmentContract(*record);
}

void frmSndHand::reprintSale()
{
    const std::optional<Consignment> record = currentRecord();
    // The loaded record must still be sold: the sale may have been annulled since the row's
    // commands were worked out.
    if (record && record->saled && m_reprintSaleAction->isEnabled())
        m_hooks.printSaleContract(*record);
}

// Puts fresh values into the current row without touching the rest of the list. When the key does
// not give exactly one row, as for a deleted record, the old values stay.
void frmSndHand::reloadCurrentRow()
{
    const int row = m_grid->currentSourceRow();
    const QVariant key = m_grid->currentKey();
    if (row < 0 || !key.isValid())
        return;
    const GridRows fresh = ConsignmentRegister::byId(*m_ctx.db, key.toLongLong());
    if (fresh.rowCount() == 1)
        m_grid->gridModel()->setRowValues(row, fresh, 0);
}

bool frmSndHand::isSearching() const
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the register is not on screen and would report an open search as closed.
    return m_searchPanel && !m_searchPanel->isHidden();
}

// Opening closes the filter bar and the intake command; the list stays until a search is run.
void frmSndHand::toggleSearch()
{
    if (!isSearching()) {
        m_searchPanel->open();
        m_filterBar->setEnabled(false);
        m_searchAction->setChecked(true);
        // After open(), since updateCommands() asks isSearching().
        updateCommands();
        m_searchPanel->textField()->setFocus();
        return;
    }
    m_searchPanel->hide();
    m_searchAction->setChecked(false);
    // Enabled before the focus is given to the filter. The found rows stay in the list, and
    // filterChanged() enables "Обновяване" so that the filtered list can be brought back.
    m_filterBar->setEnabled(true);
    updateCommands();
    filterChanged();
    m_filter->setFocus();
}

void frmSndHand::search()
{
    QLineEdit *text = m_searchPanel->textField();
    // An empty text searches nothing and leaves the list as it is.
    if (text->text().isEmpty()) {
        text->setFocus();
        return;
    }
    const auto field = SearchField(m_searchPanel->field());
    // For a contract number the chosen way of searching is ignored and contains is false, both in
    // the query and in the title.
    const bool contains = field != SearchField::ContractNumber && m_searchPanel->contains();
    setRows(ConsignmentRegister::search(*m_ctx.db, field, contains, text->text()),
        ConsignmentRegister::searchTitle(CurrentSettings::current().eShopName, field, contains, text->text()));
    m_refresh->setEnabled(false);
    // When nothing is found the list is already empty, and the text is selected so that typing
    // replaces it.
    if (m_grid->isEmpty()) {
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Търсеният текст не е намерен!"));
        text->selectAll();
        text->setFocus();
    } else {
        m_grid->setFocus();
    }
}

void frmSndHand::toggleColumnChooser(bool open)
{
    QWidget *button = m_toolbar->widgetForAction(m_columnsAction);
    // The chooser opens at the lower left corner of its button, or at the register's upper left
    // corner when the toolbar has no widget for the action.
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(0, 0));
    m_grid->toggleColumnChooser(open, this, m_columnsAction, at);
}

void frmSndHand::printList()
{
    // Without rows there is nothing to print, and no preview opens.
    if (m_grid->isEmpty())
        return;
    m_grid->fitColumns();
    GridPrintOptions options;
    options.title = m_title->text();
    GridPrinter(*m_grid, options).preview();
}

void frmSndHand::exportList()
{
    if (m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_ctx.documentsFolder;
    options.proposedName = QStringLiteral("second_hand");
    options.workFolder = Folders::work();
    // The exported sheet carries the title shown above the list, so it names the filter or search
    // that gave the rows.
    options.title = { m_title->text() };
    GridExport::toExcel(*m_grid, options);
}

void frmSndHand::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Without this test such a restore would reset the filter and the list.
    if (!event->spontaneous())
        opening();
}

void frmSndHand::closeEvent(QCloseEvent *event)
{
    // Working files stay: each print has its own, which a print still running
    // may be reading.
    m_grid->closeColumnChooser();
    // The information panel is reached only through the context, so it has to be told to hide when
    // the register closes.
    if (m_ctx.showInformation)
        m_ctx.showInformation(false);
    QWidget::closeEvent(event);
}
