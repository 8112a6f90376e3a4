/*
 * Lists service orders by filter and period or by search, and starts the later steps of the
 * current order, from the report to the transfer. Filter and search results pass through
 * setRows(); a change of the current row leads to rowChanged(), which loads the order, derives
 * m_commands from it and sends its details to the information callback. The toolbar and the main
 * window's commands take their enabled state from m_commands. While the transfer panel is open,
 * setTransferLock() disables the list, so the operator cannot move to another order beneath it.
 */
#include "service/frmServ.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "documents/PrintDispatch.h"
#include "grid/GridExport.h"
#include "grid/GridModel.h"
#include "grid/GridPrinter.h"
#include "grid/GridView.h"
#include "service/DetailTexts.h"
#include "service/ExportProtocol.h"
#include "service/OrderSearch.h"
#include "service/ServiceCard.h"
#include "service/TransferPanel.h"
#include "service/frmNewServ.h"
#include "service/frmOtchet.h"
#include "service/frmPayServ.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "widgets/PeriodFields.h"
#include "widgets/SearchBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

frmServ::frmServ(const ServiceContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_dispatch(context.programFolder)
{
    Q_INIT_RESOURCE(status);
    setObjectName(QStringLiteral("frmServ"));
    setWindowTitle(QStringLiteral("Сервизни поръчки"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    buildFilterBar();
    buildSearchPanel();
    // The transfer panel is not added to the layout below, because it floats over the list and
    // placeTransferPanel() positions it.
    buildTransferPanel();

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt; color: #1f4e79; padding: 6px 8px;"));

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumns(OrderRegister::columns());
    m_grid->setKeyColumn(QStringLiteral("idPor"));
    m_grid->gridModel()->setTotalsSplit(
        OrderRegister::currencyColumn, OrderRegister::totalsAfter, OrderRegister::totalsLabel);
    m_grid->setFitPadding(10);
    connect(m_grid, &GridView::currentRowChanged, this, &frmServ::rowChanged);

    layout->addWidget(m_toolbar);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_title);
    layout->addWidget(m_grid, 1);

    // On show the period is this month and the list the ready orders.
    m_period->setPeriod(Format::firstDayOfMonth(Clock::today()), Clock::today());
    // If this entry is already selected, the combo box emits nothing; refresh() calls
    // filterChanged() itself, so the period fields get their state either way.
    setFilter(OrderRegister::Filter::ReadyNotHandedOver);
    refresh();
}

frmServ::~frmServ() = default;

void frmServ::buildToolbar()
{
    auto *bar = m_toolbar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every command stays on the bar down to a 1024-pixel screen, where the
    // list has the width of the screen less the main window's left column:
    // no handle (the bar is not meant to move) and snug buttons.
    bar->setMovable(false);
    bar->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar { spacing: 0px; padding: 0px 4px; }"
                       "QToolBar#ToolBar::separator { width: 1px; margin: 4px 2px; background: #b4c0cc; }"
                       "QToolBar#ToolBar QToolButton { padding: 2px 0px; margin: 0px; border: 1px solid transparent;"
                       " border-radius: 3px; }"
                       "QToolBar#ToolBar QToolButton:hover { border-color: #9fb3c8; background: #e4edf6; }"
                       "QToolBar#ToolBar QToolButton:pressed, QToolBar#ToolBar QToolButton:checked {"
                       " border-color: #7f9db9; background: #cddbe9; }"));
    auto add = [&](const QString &text, const QString &name, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_newAction = add(QStringLiteral("Нова сервизна поръчка"), QStringLiteral("btnNew"), &frmServ::newOrder);
    m_reportAction = add(QStringLiteral("Отчет от сервиза"), QStringLiteral("btnReport"), &frmServ::report);
    m_handOverAction = add(QStringLiteral("Издаване към клиента"), QStringLiteral("btnHandOver"), &frmServ::handOver);
    // Run from the main window's menu and panels, not from this bar.
    for (QAction *a : { m_newAction, m_reportAction, m_handOverAction })
        a->setVisible(false);
    m_searchAction = add(QStringLiteral("Търсене   F3"), QStringLiteral("btnSearch"), &frmServ::toggleSearch);
    m_searchAction->setShortcut(QKeySequence(Qt::Key_F3));
    // The shortcut belongs to the whole register, not only to its tool bar:
    // F3 works wherever the focus is in the list, the filter or the search.
    m_searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_searchAction);
    bar->addSeparator();
    m_transferAction = add(QStringLiteral("Към друг сервиз"), QStringLiteral("btnTransfer"), &frmServ::openTransfer);
    m_protocolAction
        = add(QStringLiteral("Протокол за експорт"), QStringLiteral("btnExportProtocol"), &frmServ::printProtocol);
    bar->addSeparator();
    m_reprintAction = add(QStringLiteral("Печат поръчка"), QStringLiteral("btnReprint"), &frmServ::reprint);
    m_printAction = add(QStringLiteral("Печат на справката"), QStringLiteral("btnPrint"), &frmServ::printList);
    m_exportAction = add(QStringLiteral("Експорт"), QStringLiteral("btnExport"), &frmServ::exportList);
    bar->addSeparator();
    m_closeAction = add(QStringLiteral("Изход "), QStringLiteral("btnExit"), &QWidget::close);
}

void frmServ::buildFilterBar()
{
    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("FilterBar"));
    auto *row = new QHBoxLayout(m_filterBar);
    row->setContentsMargins(8, 6, 8, 6);
    m_filter = new QComboBox(m_filterBar);
    m_filter->setObjectName(QStringLiteral("cmbFilter"));
    // The texts must stand in the order of OrderRegister::Filter, since the combo index is cast to
    // that enum and back.
    m_filter->addItems(OrderRegister::filterTexts());
    // Narrower than its longest entry when the window is (the list still
    // shows the entries whole), so the dates and "Обновяване" keep their room.
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_filter->setMinimumContentsLength(16);
    m_filter->view()->setMinimumWidth(m_filter->view()->sizeHintForColumn(0) + 24);
    m_period = new PeriodFields(
        Period::Rule::ChangedGivesWay, { QStringLiteral("dtFrom"), QStringLiteral("dtTo"), {}, {} }, m_filterBar);
    m_from = m_period->from();
    m_to = m_period->to();
    m_refresh = new QPushButton(QStringLiteral("Обновяване"), m_filterBar);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    row->addWidget(m_filter, 1);
    m_period->addTo(row, QStringLiteral("Oт:"), QStringLiteral("до:"));
    row->addWidget(m_refresh);
    connect(m_refresh, &QPushButton::clicked, this, &frmServ::refresh);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &frmServ::filterChanged);
    connect(m_period, &PeriodFields::changed, this, [this] { m_refresh->setEnabled(true); });
    // "Обновяване" is the bar's default: Enter in the choice or a date runs it.
    for (QWidget *w :
        { static_cast<QWidget *>(m_filter), static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to) }) {
        // Return and the keypad's Enter are separate keys in Qt, so the three widgets get six
        // shortcuts in all. The button is tested because refresh() switches it off: Enter on an
        // unchanged choice does not query again.
        for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
            auto *enter = new QShortcut(QKeySequence(key), w, nullptr, nullptr, Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, [this] {
                if (m_refresh->isEnabled())
                    refresh();
            });
        }
    }
}

void frmServ::buildSearchPanel()
{
    SearchBar::Setup setup;
    setup.fields = OrderRegister::searchFieldTexts();
    setup.ways = OrderRegister::searchWayTexts();
    setup.numberField = int(OrderRegister::SearchField::OrderNumber);
    setup.limit = [](int field) { return OrderRegister::searchLimit(OrderRegister::SearchField(field)); };
    m_searchPanel = new SearchBar(setup, this);
    connect(m_searchPanel, &SearchBar::searchRequested, this, &frmServ::search);
    connect(m_searchPanel, &SearchBar::closeRequested, this, &frmServ::toggleSearch);
}

// Changing the filter does not query; it enables or disables the period fields and lets the
// refresh button be pressed. refresh() and toggleSearch() call it too, to bring the fields in line
// with the choice.
void frmServ::filterChanged()
{
    const bool period = OrderRegister::hasPeriod(OrderRegister::Filter(m_filter->currentIndex()));
    m_period->setEnabled(period);
    m_refresh->setEnabled(true);
}

void frmServ::setFilter(OrderRegister::Filter filter)
{
    m_filter->setCurrentIndex(int(filter));
}

// A command without a filter of its own leaves the choice as it is. The rows stay the same until
// refresh() is run.
void frmServ::listFor(RegisterCommand command)
{
    if (const std::optional<OrderRegister::Filter> filter = OrderRegister::listFor(command))
        setFilter(*filter);
}

// The closing rowChanged() brings commands and information in line with the new rows even if the
// grid reports no change of the current row.
void frmServ::setRows(GridRows rows, const QString &title)
{
    m_title->setText(title);
    m_grid->setRows(std::move(rows));
    m_grid->fitColumns();
    m_grid->focusFirstRow();
    rowChanged();
}

void frmServ::refresh()
{
    if (!m_from->date().isValid())
        m_from->setDate(OrderRegister::defaultFrom());
    if (!m_to->date().isValid())
        m_to->setDate(Clock::today());
    const auto filter = OrderRegister::Filter(m_filter->currentIndex());
    setRows(OrderRegister::byFilter(*m_ctx.db, filter, m_from->date(), m_to->date()),
        OrderRegister::filterTitle(CurrentSettings::current().eShopName, filter, m_from->date(), m_to->date()));
    // filterChanged() enables the button, so it has to run before the line that disables it; the
    // other way round the button would stay on after a refresh.
    filterChanged();
    m_refresh->setEnabled(false);
}

void frmServ::limitToNoRows()
{
    setRows(GridRows(int(OrderRegister::columns().size())), QString());
}

QString frmServ::title() const
{
    return m_title->text();
}

// Loads the order anew on each call, so the steps work on what the database holds now and not on
// the cells in the list. It is empty when no row is current, and callers must check for that.
std::optional<ServiceOrder> frmServ::currentOrder() const
{
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return std::nullopt;
    return ServiceOrder::load(*m_ctx.db, key.toLongLong());
}

// The commands are worked out before the callback is tested, because they are needed also where
// the window has no information area. Without an order commandsFor() still runs, so the commands
// of the previous row do not linger.
void frmServ::rowChanged()
{
    if (m_quietRows)
        return;
    const std::optional<ServiceOrder> order = currentOrder();
    m_commands = OrderRegister::commandsFor(order);
    updateCommands();
    if (!m_ctx.setInformation)
        return;
    if (!order) {
        m_ctx.setInformation(QString(), {});
        return;
    }
    // The callback may run after this method has returned, so it captures the database pointer and
    // the service id by value instead of the local order. Links other than "serv" give an empty
    // text.
    Database *db = m_ctx.db;
    const qlonglong service = order->idService;
    m_ctx.setInformation(OrderRegister::informationHtml(*order), [db, service](const QString &link) {
        return link == QLatin1String("serv") ? DetailTexts::service(*db, service) : QString();
    });
}

void frmServ::showCurrent()
{
    rowChanged();
}

void frmServ::updateCommands()
{
    m_reportAction->setEnabled(m_commands.report);
    m_handOverAction->setEnabled(m_commands.handOver);
    m_reprintAction->setEnabled(m_commands.reprint);
    m_transferAction->setEnabled(m_commands.transfer);
    m_protocolAction->setEnabled(m_commands.exportProtocol);
}

// Intake and Sale are not served by this register, so they count as disabled here and runCommand()
// ignores them. Report and HandOver answer from m_commands, as last set by rowChanged().
bool frmServ::commandEnabled(RegisterCommand command) const
{
    switch (command) {
    case RegisterCommand::NewOrder:
        return true;
    case RegisterCommand::Report:
        return m_commands.report;
    case RegisterCommand::HandOver:
        return m_commands.handOver;
    case RegisterCommand::Intake:
    case RegisterCommand::Sale:
        break;
    }
    return false;
}

void frmServ::runCommand(RegisterCommand command)
{
    switch (command) {
    case RegisterCommand::NewOrder:
        newOrder();
        break;
    case RegisterCommand::Report:
        report();
        break;
    case RegisterCommand::HandOver:
        handOver();
        break;
    case RegisterCommand::Intake:
    case RegisterCommand::Sale:
        break;
    }
}

// Orders reach the list through the orderStored signal while the dialog is still open. Its result
// is therefore not looked at: an order already stored stays listed however the dialog ends.
void frmServ::newOrder()
{
    frmNewServ intake(m_ctx, this);
    intake.setPrintDispatch(m_dispatch);
    // Every order stored joins the list, also one stored while the card's
    // print is retried and another stored after it.
    connect(&intake, &frmNewServ::orderStored, this, &frmServ::addStoredOrder);
    intake.exec();
    m_grid->fitColumns();
    rowChanged();
}

void frmServ::addStoredOrder(qlonglong number)
{
    // The new order is listed whatever the filter or search, and becomes the
    // current one; the current-row reaction runs once, after it is in place.
    m_quietRows = true;
    // An order already in the list is only made current, not added twice. Otherwise it is fetched
    // by its number and its cells are appended to a copy of the model's rows, so search() has to
    // deliver the columns in the register's order.
    if (m_grid->gridModel()->rowOfKey(number) < 0) {
        const GridRows fresh
            = OrderRegister::search(*m_ctx.db, OrderRegister::SearchField::OrderNumber, false, QString::number(number));
        if (fresh.rowCount() == 1) {
            GridRows rows = m_grid->gridModel()->rows();
            QVariantList cells;
            for (int c = 0; c < fresh.columnCount(); ++c)
                cells << fresh.at(0, c);
            rows.append(cells);
            m_grid->setRows(std::move(rows));
        }
    }
    // rowChanged() ignores row signals while m_quietRows is set. The flag must be cleared before
    // the explicit call below, which would otherwise return at once and leave the commands of the
    // previous row.
    m_grid->setCurrentKey(number);
    m_quietRows = false;
    rowChanged();
}

// runCommand() comes here without asking commandEnabled(), so the permission is tested again. The
// list is read anew only when the report was stored; a cancelled window leaves it untouched.
// handOver() works the same way.
void frmServ::report()
{
    const std::optional<ServiceOrder> order = currentOrder();
    if (!order || !m_commands.report)
        return;
    frmOtchet window(*m_ctx.db, this);
    if (window.run(*order))
        refresh();
}

void frmServ::handOver()
{
    const std::optional<ServiceOrder> order = currentOrder();
    if (!order || !m_commands.handOver)
        return;
    frmPayServ window(*m_ctx.db, this);
    if (window.run(*order))
        refresh();
}

void frmServ::reprint()
{
    const std::optional<ServiceOrder> order = currentOrder();
    // Tests the freshly loaded order itself rather than m_commands: once it is ready or paid, the
    // card is not printed.
    if (!order || order->ready || order->payed)
        return;
    ServiceCard::print(m_ctx, ServiceCard::fieldsOf(*order), m_dispatch);
}

void frmServ::printList()
{
    if (m_grid->isEmpty())
        return;
    GridPrintOptions options;
    // Taken from the label, so the printout is headed by the filter or search that produced the
    // rows, even if the filter box has been changed since.
    options.title = m_title->text();
    GridPrinter(*m_grid, options).printWithDialog();
}

void frmServ::exportList()
{
    if (m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_ctx.documentsFolder;
    options.proposedName = QStringLiteral("serv_orders");
    options.workFolder = Folders::work();
    options.title = { m_title->text() };
    GridExport::toExcel(*m_grid, options);
}

void frmServ::toggleSearch()
{
    if (m_searchPanel->isHidden()) {
        m_searchPanel->open();
        m_filterBar->setEnabled(false);
        // Made checkable at the first opening. From then on a click flips the check mark before
        // this slot runs, while a close request from the panel does not, so both branches set the
        // mark outright.
        m_searchAction->setCheckable(true);
        m_searchAction->setChecked(true);
        return;
    }
    m_searchPanel->hide();
    m_searchAction->setChecked(false);
    m_filterBar->setEnabled(true);
    // The rows of the last search stay listed after closing; the enabled button lets the operator
    // go back to the filter's list.
    m_refresh->setEnabled(true);
    filterChanged();
    m_filter->setFocus();
}

void frmServ::search()
{
    const auto field = OrderRegister::SearchField(m_searchPanel->field());
    const QString text = m_searchPanel->text();
    // An empty text only returns the focus to the field, a too short one also warns; in both cases
    // the current list stays.
    switch (OrderSearch::verdict(field, text)) {
    case OrderSearch::Verdict::TooShort:
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Въведете поне 3 символа за търсене"));
        m_searchPanel->textField()->setFocus();
        return;
    case OrderSearch::Verdict::Empty:
        m_searchPanel->textField()->setFocus();
        return;
    case OrderSearch::Verdict::Run:
        break;
    }
    const bool contains = m_searchPanel->contains();
    setRows(OrderRegister::search(*m_ctx.db, field, contains, text),
        OrderRegister::searchTitle(CurrentSettings::current().eShopName, field, contains, text));
}

void frmServ::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_ctx.showInformation)
        m_ctx.showInformation(true);
    rowChanged();
}

void frmServ::closeEvent(QCloseEvent *event)
{
    // The transfer is answered first, with "Да" or "Отказ".
    if (isTransferOpen()) {
        // A close event is accepted by default, so without ignore() the window would close with
        // the transfer unanswered and the main commands still locked.
        event->ignore();
        return;
    }
    const QString work = Folders::work();
    // The name is joined on without a separator, so Folders::work() must end in one: "work/" gives
    // "work/logo.jpg". The result of remove() is ignored, so a file that does not exist is no
    // error.
    for (const char *name : { "logo.jpg", "serv_order.html", "serv_export.html" })
        QFile::remove(work + QString::fromLatin1(name));
    if (m_ctx.showInformation)
        m_ctx.showInformation(false);
    QWidget::closeEvent(event);
}

void frmServ::buildTransferPanel()
{
    m_transferPanel = new TransferPanel(*m_ctx.db, m_ctx.openServices, this);
    connect(m_transferPanel, &TransferPanel::accepted, this, &frmServ::transfer);
    connect(m_transferPanel, &TransferPanel::cancelled, this, &frmServ::closeTransfer);
}

bool frmServ::isTransferOpen() const
{
    return !m_transferPanel->isHidden();
}

void frmServ::openTransfer()
{
    if (isTransferOpen() || !m_commands.transfer || !currentOrder())
        return;
    m_transferPanel->reload();
    setTransferLock(true);
    m_transferPanel->show();
    placeTransferPanel();
    m_transferPanel->focusChoice();
}

void frmServ::placeTransferPanel()
{
    // In front of the list, towards its top where the current row usually is not.
    const QRect over = m_grid->geometry();
    // geometry() is relative to this window, the panel's parent. A list 500 pixels high is cut to
    // an area of 300, one of 200 stays whole; the second argument lies 20 pixels below the list's
    // top.
    m_transferPanel->placeOver(
        QRect(over.left(), over.top(), over.width(), std::min(over.height(), 300)), over.top() + 20);
}

void frmServ::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isTransferOpen())
        placeTransferPanel();
}

void frmServ::setTransferLock(bool locked)
{
    const bool enabled = !locked;
    m_toolbar->setEnabled(enabled);
    // Disabling the bar is not enough for this action: it was also added to the window, where F3
    // would still trigger it.
    m_searchAction->setEnabled(enabled);
    m_closeAction->setEnabled(enabled);
    // An open search keeps the filter bar off, so unlocking may enable it only when the search
    // panel is hidden.
    m_filterBar->setEnabled(enabled && m_searchPanel->isHidden());
    m_searchPanel->setEnabled(enabled);
    m_grid->setEnabled(enabled);
    if (m_ctx.enableMainCommands)
        m_ctx.enableMainCommands(enabled);
}

void frmServ::closeTransfer()
{
    if (!isTransferOpen())
        return;
    m_transferPanel->hide();
    setTransferLock(false);
    // A disabled widget does not take the focus, so the list has to be unlocked first.
    m_grid->setFocus(Qt::OtherFocusReason);
}

// The list was locked while the panel was open, so the current order is the one the panel was
// opened for. printProtocol() comes last and loads the order again, so after a stored transfer the
// protocol is made from the new state.
void frmServ::transfer()
{
    if (!isTransferOpen())
        return;
    const std::optional<ServiceOrder> order = currentOrder();
    const std::optional<qlonglong> chosen = m_transferPanel->chosenService();
    if (order && chosen) {
        try {
            ServiceOrders::transfer(*m_ctx.db, order->idPor, *chosen, Clock::today());
        } catch (const StoreError &) {
            // The order stays as it was; the protocol below still goes with the device.
        }
    }
    closeTransfer();
    reloadCurrentRow();
    m_grid->fitColumns();
    // The row stays current while its contents change, so the commands have to be worked out again
    // explicitly.
    rowChanged();
    printProtocol();
}

void frmServ::printProtocol()
{
    if (m_grid->isEmpty())
        return;
    const std::optional<ServiceOrder> order = currentOrder();
    if (!order)
        return;
    ExportProtocol::print(m_ctx, *order, m_dispatch);
}

void frmServ::reloadCurrentRow()
{
    // The list keeps the order where it stands, showing what it holds now.
    const int row = m_grid->currentSourceRow();
    const QVariant key = m_grid->currentKey();
    if (row < 0 || !key.isValid())
        return;
    const GridRows fresh = OrderRegister::search(
        *m_ctx.db, OrderRegister::SearchField::OrderNumber, false, QString::number(key.toLongLong()));
    // Only a single match is written over the cells in the model; with no match the old ones stay.
    if (fresh.rowCount() == 1)
        m_grid->gridModel()->setRowValues(row, fresh, 0);
}
