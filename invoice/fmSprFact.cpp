/*
 * Shows the stored invoices in one grid, filled by a query for a period or for a number, and lets
 * the operator act on the row the grid stands on. Both queries go through runQuery, which locks
 * the controls, loads the rows and then sets the status text. The lines window, the reprint and
 * the annulment take the row's key and read the document's header anew from the database, so they
 * work on its stored state and not on the listed one. The constructor builds the parts, while the
 * first show applies the saved column layout and opens the criteria. Dropping that layout closes
 * the window with its own result code, on which run builds a fresh one.
 */
#include "invoice/fmSprFact.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "grid/GridExport.h"
#include "grid/GridLayoutState.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "invoice/InvoicePdf.h"
#include "settings/CurrentSettings.h"
#include "settings/SettingsStore.h"
#include "widgets/FloatingPanel.h"
#include "widgets/PeriodFields.h"
#include "widgets/fmMess.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString LoadingText = QStringLiteral("Зареждане данни, моля изчакайте...");
const QString NothingFoundText = QStringLiteral("Няма намерени данни по зададените критерии");
// The lines window fits its lines within these bounds.
const QSize ItemsMinimum(350, 90);
const QSize ItemsMaximum(550, 250);

} // namespace

fmSprFact::fmSprFact(const InvoiceContext &context, const Hooks &hooks, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_hooks(hooks)
{
    setObjectName(QStringLiteral("fmSprFact"));
    setWindowTitle(QStringLiteral("Справка издадени фактури"));
    setSizeGripEnabled(false);
    // Room for every shown column on the usual screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 800);
    // On a screen with 1366 x 768 available this gives 1200 x 708: the width stays at its cap, the
    // height is the screen's less 60.
    resize(std::min(1200, screen.width() - 40), std::min(720, screen.height() - 60));

    buildToolbar();

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setFitPadding(10);
    // "Запис в PDF" takes every chosen row.
    m_grid->setMultiRowSelection(true);
    applyColumns();
    // rowChanged uses m_itemsPanel without a null check, and that panel exists only after
    // buildItems at the end of the constructor. Until then the grid must not be given rows.
    connect(m_grid, &GridView::currentRowChanged, this, &fmSprFact::rowChanged);
    // A column filter changes what is shown.
    connect(m_grid->gridModel(), &QAbstractItemModel::modelReset, this, &fmSprFact::showCount);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_count = new QLabel(m_status);
    m_count->setObjectName(QStringLiteral("lbCount"));
    m_status->addWidget(m_count, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    // The notice and the two panels are children of the dialog but stay out of its layout, so they
    // float over the list and have to be placed by hand.
    m_notice = new fmMess(this);
    buildCriteria();
    buildItems();
}

fmSprFact::~fmSprFact() = default;

void fmSprFact::run(const InvoiceContext &context, const Hooks &hooks, QWidget *parent)
{
    // Each pass makes a new window, so columns, rows and typed criteria all start afresh. Results
    // other than Reopen, such as QDialog's 0 and 1 for rejected and accepted, end the loop.
    for (;;) {
        fmSprFact window(context, hooks, parent);
        if (window.exec() != Reopen)
            return;
    }
}

void fmSprFact::buildToolbar()
{
    auto *bar = m_toolbar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    // The slot's type is left open so that QDialog::reject fits as well as this class's own
    // methods. The actions belong to the dialog, whether they are put on the bar or in the menu.
    auto add = [this](QWidget *where, const QString &text, const QString &name, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        where->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto key = [](QAction *a, const QKeySequence &sequence) {
        a->setShortcut(sequence);
        a->setShortcutContext(Qt::WindowShortcut);
    };

    m_criteriaAction = add(
        bar, QStringLiteral("Критерии за справка     F3"), QStringLiteral("btnCriteria"), &fmSprFact::toggleCriteria);
    key(m_criteriaAction, QKeySequence(Qt::Key_F3));
    // Built without the helper because it listens to toggled, not triggered: setChecked from code
    // then opens or closes the lines window just as a click does, and setting the state it already
    // has does nothing.
    m_itemsAction = new QAction(QStringLiteral("Стоки"), this);
    m_itemsAction->setObjectName(QStringLiteral("btnItems"));
    m_itemsAction->setCheckable(true);
    bar->addAction(m_itemsAction);
    connect(m_itemsAction, &QAction::toggled, this, &fmSprFact::showItems);
    bar->addSeparator();
    add(bar, QStringLiteral("Повторен печат"), QStringLiteral("btnReprint"), &fmSprFact::reprint);
    add(bar, QStringLiteral("Анулиране "), QStringLiteral("btnAnul"), &fmSprFact::annul);
    bar->addSeparator();
    key(add(bar, QStringLiteral("Печат"), QStringLiteral("btnPrint"), &fmSprFact::printList),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    key(add(bar, QStringLiteral("Експорт"), QStringLiteral("btnExport"), &fmSprFact::exportList),
        QKeySequence(Qt::CTRL | Qt::Key_E));
    add(bar, QStringLiteral("Запис в PDF"), QStringLiteral("btnPdf"), &fmSprFact::writePdf);
    add(bar, QStringLiteral("Дневник продажби"), QStringLiteral("btnLedger"), &fmSprFact::exportLedger);
    bar->addSeparator();

    auto *table = new QMenu(this);
    table->setObjectName(QStringLiteral("mnTable"));
    m_columnsAction = new QAction(QStringLiteral("Видими колони на таблицата"), this);
    m_columnsAction->setObjectName(QStringLiteral("mnColumns"));
    m_columnsAction->setCheckable(true);
    table->addAction(m_columnsAction);
    connect(m_columnsAction, &QAction::toggled, this, &fmSprFact::toggleColumnChooser);
    table->addSeparator();
    add(table, QStringLiteral("Запис на настройките на таблицата"), QStringLiteral("mnSaveLayout"),
        &fmSprFact::saveLayout);
    add(table, QStringLiteral("Възстановяване на стандартните настройки"), QStringLiteral("mnRestoreLayout"),
        &fmSprFact::restoreDesignedLayout);
    auto *tableButton = new QToolButton(bar);
    tableButton->setObjectName(QStringLiteral("btnTable"));
    tableButton->setText(QStringLiteral("Таблица"));
    tableButton->setMenu(table);
    tableButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(tableButton);

    // The empty widget takes the bar's free width and so pushes the exit command to the right end.
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // Esc is the dialog's own: it rejects, as this command closes.
    add(bar, QStringLiteral("Изход    Esc"), QStringLiteral("btnExit"), &QDialog::reject);
}

void fmSprFact::buildCriteria()
{
    m_criteria = new FloatingPanel(QStringLiteral("pSpr"), QStringLiteral("Критерии за справка"), this);
    m_criteria->setDraggable();
    connect(
        m_criteria->addCloseButton(QStringLiteral("btnCloseSpr")), &QToolButton::clicked, m_criteria, &QWidget::hide);

    auto *periodBox = new QGroupBox(QStringLiteral("За периода"), m_criteria);
    auto *periodLayout = new QVBoxLayout(periodBox);
    auto *periodRow = new QHBoxLayout;
    periodLayout->addLayout(periodRow);
    auto *period = new PeriodFields(
        Period::Rule::FirstNotAfterToday, { QStringLiteral("date1"), QStringLiteral("date2"), {}, {} }, periodBox);
    m_date1 = period->from();
    m_date2 = period->to();
    period->addTo(periodRow, QStringLiteral("от"), QStringLiteral("до"), 8);
    auto *query = new QPushButton(QStringLiteral("Справка"), periodBox);
    query->setObjectName(QStringLiteral("btnSpr"));
    // A push button in a dialog is an auto-default one unless told otherwise, and Enter in a field
    // would then press it. Enter is handled by the shortcuts at the end of this method instead.
    query->setAutoDefault(false);
    periodRow->addSpacing(8);
    periodRow->addWidget(query);
    connect(query, &QPushButton::clicked, this, &fmSprFact::periodQuery);
    // The period's documents of one client: a part of the name is enough.
    auto *clientRow = new QHBoxLayout;
    clientRow->addWidget(new QLabel(QStringLiteral("Клиент"), periodBox));
    clientRow->addSpacing(8);
    auto *contains = new QLabel(QStringLiteral("Съдържа"), periodBox);
    clientRow->addWidget(contains);
    m_client = new QLineEdit(periodBox);
    m_client->setObjectName(QStringLiteral("eClient"));
    m_client->setMaxLength(50);
    m_client->setClearButtonEnabled(true);
    contains->setBuddy(m_client);
    clientRow->addWidget(m_client, 1);
    periodLayout->addLayout(clientRow);

    auto *numberBox = new QGroupBox(QStringLiteral("Търсене по номер на фактура"), m_criteria);
    auto *numberLayout = new QVBoxLayout(numberBox);
    auto *numberRow = new QHBoxLayout;
    m_number = new QLineEdit(numberBox);
    m_number->setObjectName(QStringLiteral("eSN"));
    // A number has 10 digits; a "*" at either end of it at most.
    m_number->setMaxLength(12);
    // Lets through digits and the two wildcards, and an empty text too, so the least length is
    // checked in numberSearch.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*?]*")), m_number));
    auto *search = new QPushButton(QStringLiteral("Търсене"), numberBox);
    search->setObjectName(QStringLiteral("btnSearch"));
    search->setAutoDefault(false);
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(search);
    numberLayout->addLayout(numberRow);
    auto *hint = new QLabel(
        QStringLiteral("Цифрите без звездичка търсят края на номера (1005 намира № 0000001005). Символът \"*\" "
                       "замества произволен брой символи, \"?\" – един символ."),
        numberBox);
    hint->setObjectName(QStringLiteral("lbHint"));
    hint->setWordWrap(true);
    numberLayout->addWidget(hint);
    connect(search, &QPushButton::clicked, this, &fmSprFact::numberSearch);

    m_criteria->body()->addWidget(periodBox);
    m_criteria->body()->addWidget(numberBox);
    m_criteria->adjustSize();
    m_criteria->hide();

    // Enter runs the query of the field it is typed in.
    for (QWidget *w : { static_cast<QWidget *>(m_date1), static_cast<QWidget *>(m_date2),
             static_cast<QWidget *>(m_client), static_cast<QWidget *>(m_number) }) {
        // Return is the key of the main block and Enter that of the number pad, so both are bound.
        // With the widget context a shortcut works only while its own field has the focus, which
        // is what refreshFocused then goes by.
        for (int k : { Qt::Key_Return, Qt::Key_Enter }) {
            auto *enter = new QShortcut(QKeySequence(k), w, nullptr, nullptr, Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, &fmSprFact::refreshFocused);
        }
    }
}

void fmSprFact::buildItems()
{
    m_itemsPanel = new FloatingPanel(QStringLiteral("pItems"), QStringLiteral("Стоки във фактурата"), this);
    m_itemsPanel->setDraggable();
    // The close button unticks the action instead of hiding the panel itself. The hiding follows
    // through showItems, and the tick and the panel cannot come apart.
    connect(m_itemsPanel->addCloseButton(QStringLiteral("btnCloseItems")), &QToolButton::clicked, this,
        [this] { m_itemsAction->setChecked(false); });
    m_items = new GridView(m_itemsPanel);
    m_items->setObjectName(QStringLiteral("cxItems"));
    m_items->setColumns(InvoiceRegister::lineColumns());
    m_items->setFitPadding(6);
    m_itemsPanel->body()->setContentsMargins(2, 2, 2, 0);
    m_itemsPanel->body()->addWidget(m_items, 1);
    m_itemsPanel->setMinimumSize(ItemsMinimum);
    m_itemsPanel->setMaximumSize(ItemsMaximum);
    m_itemsPanel->resize(ItemsMaximum);
    m_itemsPanel->hide();
}

// The column set depends on chkDDS as it is when the window is built; a later change of the
// setting shows in the next window.
void fmSprFact::applyColumns()
{
    m_grid->setColumns(InvoiceRegister::columns(CurrentSettings::current().chkDDS));
    m_grid->setKeyColumn(InvoiceRegister::keyColumn);
    m_grid->setPreviewColumn(InvoiceRegister::previewColumn);
    m_grid->gridModel()->setTotalsSplit(
        InvoiceRegister::totalsColumn, InvoiceRegister::totalsAfter, InvoiceRegister::totalsLabel);
}

void fmSprFact::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also come from the window system, for example when a minimised window is
    // restored. The setup below runs once per window, so criteria typed since then are kept.
    if (m_opened || event->spontaneous())
        return;
    m_opened = true;
    // A missing or unreadable layout leaves the list as designed.
    if (m_ctx.settings) {
        if (const std::optional<GridLayoutState> state
            = GridLayoutState::fromBytes(m_ctx.settings->bytes(layoutKey, layoutValue)))
            m_grid->applyLayoutState(*state);
    }
    // Set after the saved layout, which could otherwise bring back the wrong one of the two: with
    // chkDDS on "vat" is shown and "endSum" hidden, with it off the reverse.
    m_grid->setColumnShown(QStringLiteral("endSum"), !CurrentSettings::current().chkDDS);
    m_grid->setColumnShown(QStringLiteral("vat"), CurrentSettings::current().chkDDS);
    m_itemsAction->setChecked(false);
    m_criteria->hide();
    const QDate today = Clock::today();
    m_date1->setDate(Format::firstDayOfMonth(today));
    m_date2->setDate(today);
    m_number->clear();
    m_criteria->move(40, 25);
    m_criteria->show();
    m_criteria->raise();
    m_date1->setFocus();
}

void fmSprFact::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The first resize may come before a lines window is open, and a hidden one needs no place:
    // showItems places it when it opens.
    if (m_itemsPanel && !m_itemsPanel->isHidden())
        placeItems();
}

void fmSprFact::toggleCriteria()
{
    // isHidden asks for the panel's own state, whatever its parent's. Hiding keeps the typed
    // criteria, so the next F3 brings them back.
    if (!m_criteria->isHidden()) {
        m_criteria->hide();
        m_grid->setFocus();
        return;
    }
    m_criteria->show();
    m_criteria->raise();
    m_date1->setFocus();
}

// A disabled widget cannot hold the focus, so whoever enables these again must also set the focus
// where it belongs.
void fmSprFact::setPanelsEnabled(bool enabled)
{
    m_toolbar->setEnabled(enabled);
    m_criteria->setEnabled(enabled);
    m_grid->setEnabled(enabled);
}

// Runs the query at once and returns when its rows are shown; the caller's function is not kept.
// The description must match the query, since it also heads the sales ledger.
void fmSprFact::runQuery(const std::function<GridRows()> &query, const QString &description)
{
    // Closed first, so that row changes during the loading do not read the lines of documents the
    // grid merely passes over.
    m_itemsAction->setChecked(false);
    // A filter left from the previous list would hide rows of the new one.
    m_grid->clearFilters();
    m_notice->showMessage(LoadingText, 0, this);
    setPanelsEnabled(false);
    // The notice is painted before the query holds the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    GridRows rows = query();
    m_grid->setRows(std::move(rows));
    const int count = m_grid->gridModel()->dataRowCount();
    if (count == 0) {
        m_notice->showMessage(NothingFoundText, 1500, this);
    } else {
        m_notice->hide();
        m_grid->fitColumns();
        m_grid->focusFirstRow();
    }
    // Changed only when the new rows are in. A reset of the model before this point still writes
    // the count with the previous text, and the call below puts that right.
    m_description = description;
    showCount();
    m_criteria->hide();
    setPanelsEnabled(true);
    // The grid can take the focus only now that it is enabled again. With nothing found the focus
    // is not moved to it.
    if (count > 0)
        m_grid->setFocus();
    rowChanged();
}

void fmSprFact::periodQuery()
{
    // An empty end date means up to today; the field is filled in, so that the operator sees the
    // period that was used.
    if (!m_date2->date().isValid())
        m_date2->setDate(Clock::today());
    const QDate from = m_date1->date();
    const QDate to = m_date2->date();
    const QString client = m_client->text().trimmed();
    QString description = QStringLiteral("Период %1 - %2.").arg(Format::formatDate(from), Format::formatDate(to));
    if (!client.isEmpty())
        description += QStringLiteral(" Клиент \"%1\".").arg(client);
    // The values are captured as copies of what was read above, so the query and the description
    // speak of the same period and client. The client is trimmed, and one of spaces only counts as
    // none.
    runQuery([this, from, to, client] { return InvoiceRegister::forPeriod(*m_ctx.db, from, to, client); }, description);
}

void fmSprFact::numberSearch()
{
    const QString pattern = m_number->text();
    // The length counts wildcards along with digits: "*5?" counts as 3 characters.
    if (pattern.size() < InvoiceRegister::shortestPattern) {
        Prompt::instance().warning(QStringLiteral("Съобщение"), QStringLiteral("Въведете повече символи за търсене"));
        m_number->setFocus();
        return;
    }
    runQuery([this, pattern] { return InvoiceRegister::byNumber(*m_ctx.db, pattern); },
        QStringLiteral("Номер \"%1\".").arg(pattern));
}

void fmSprFact::refreshFocused()
{
    // Acts on the focus at the moment of the call, so a caller that is not a key press must put
    // the focus back first, as reprint does. With the focus elsewhere, or nowhere, no query runs.
    QWidget *focus = QApplication::focusWidget();
    if (focus == m_number)
        numberSearch();
    else if (focus
        && (focus == m_date1 || focus == m_date2 || focus == m_client || m_date1->isAncestorOf(focus)
            || m_date2->isAncestorOf(focus)))
        periodQuery();
}

void fmSprFact::showCount()
{
    // Nothing is written before the first query: the model can reset while the window is being set
    // up, and there is no list to count yet.
    if (m_description.isEmpty())
        return;
    const GridModel *model = m_grid->gridModel();
    // Counts the rows left by the column filters: of 40 loaded documents with 12 passing the
    // filter it shows 12, and the mark below tells that the list is filtered.
    QString text = QStringLiteral("%1   Брой документи: %2").arg(m_description).arg(model->shownDataRowCount());
    if (model->isFiltered())
        text += QStringLiteral(" (филтър)");
    m_count->setText(text);
}

// Asks the database on every call. The result is empty when the list has no current row, and
// callers must check it before use.
std::optional<InvoiceRegister::Header> fmSprFact::currentHeader() const
{
    const QVariant key = m_grid->currentKey();
    if (!key.isValid())
        return std::nullopt;
    return InvoiceRegister::header(*m_ctx.db, key.toLongLong());
}

void fmSprFact::rowChanged()
{
    // Moving through the list costs no query while the lines window is closed; showItems loads the
    // lines when it opens.
    if (!m_itemsPanel->isHidden())
        loadItems();
}

void fmSprFact::loadItems()
{
    const std::optional<InvoiceRegister::Header> header = currentHeader();
    QList<GridColumn> columns = InvoiceRegister::lineColumns();
    // The lines' sum is in the currency of the document's date.
    const QString after = Currency::ofDate(header ? header->date : Clock::today()).afterFigure();
    // Relies on the sum being the last of the line columns. The columns are set again for each
    // document because the suffix may differ between dates.
    columns.last() = columns.last().withSuffix(QString(), after);
    m_items->setColumns(columns);
    if (header)
        m_items->setRows(InvoiceRegister::lines(*m_ctx.db, *header));
    // Must come before the widths are added up below, since it changes them.
    m_items->fitColumns();
    if (m_itemsPanel->isHidden())
        return;
    // As large as its lines need, within its bounds; the item's text gives up
    // its width first, so that the sums stay in sight. Measured on the panel as
    // it is laid out on screen.
    m_itemsPanel->layout()->activate();
    // What the panel adds around the grid, such as its title and margins. The size is worked out
    // for the grid alone and this is added at the end.
    const QSize chrome = m_itemsPanel->size() - m_items->size();
    int width = 2 * m_items->frameWidth() + m_items->verticalScrollBar()->sizeHint().width();
    for (int c : m_items->shownColumns())
        width += m_items->columnWidth(c);
    // If the grid needs 600 and the surroundings take 10, the excess over 550 is 60. An item
    // column of 250 then becomes 190 and the panel fits exactly. One of 150 stops at 120, the
    // panel would need 580, and the bound below cuts it to 550.
    const int excess = width + chrome.width() - ItemsMaximum.width();
    if (excess > 0) {
        const int item = m_items->gridModel()->columnOf(QStringLiteral("Stooka"));
        const int narrower = std::max(120, m_items->columnWidth(item) - excess);
        width -= m_items->columnWidth(item) - narrower;
        m_items->setColumnWidth(item, narrower);
    }
    const int rows = m_items->gridModel()->rowCount();
    // A document without lines still gets the height of one. With a frame of 1, a header of 24,
    // three lines of 20 and a footer of 22 the grid needs 2 + 24 + 60 + 22 = 108.
    const int height = 2 * m_items->frameWidth() + m_items->horizontalHeader()->sizeHint().height()
        + std::max(rows, 1) * m_items->lineHeight() + m_items->footerHeight();
    m_itemsPanel->resize(QSize(width, height)
                             .grownBy({ 0, 0, chrome.width(), chrome.height() })
                             .expandedTo(ItemsMinimum)
                             .boundedTo(ItemsMaximum));
    placeItems();
}

// Puts the window 20 from the right edge and 5 above the status bar, in the dialog's own
// coordinates. In a dialog 1200 wide a panel of 550 starts at 630. This runs after each loading
// and resize as well, so a window dragged elsewhere returns to this corner.
void fmSprFact::placeItems()
{
    const int bottom = m_status->geometry().top() - 5;
    m_itemsPanel->move(width() - 20 - m_itemsPanel->width(), bottom - m_itemsPanel->height());
    m_itemsPanel->raise();
}

// Called by the toolbar action when its tick changes. A direct call moves the panel but leaves the
// tick as it was, so code here sets the action instead.
void fmSprFact::showItems(bool shown)
{
    if (!shown) {
        m_itemsPanel->hide();
        return;
    }
    placeItems();
    // Shown before loading, because loadItems skips the sizing for a hidden panel.
    m_itemsPanel->show();
    loadItems();
}

// Replaces the values of one row in place, without a new query for the list, so the operator keeps
// the position in it. If the document is not found again, the row stays as it was.
void fmSprFact::reloadCurrentRow()
{
    const int row = m_grid->currentSourceRow();
    const QVariant key = m_grid->currentKey();
    if (row < 0 || !key.isValid())
        return;
    const GridRows fresh = InvoiceRegister::byId(*m_ctx.db, key.toLongLong());
    if (fresh.rowCount() == 1)
        m_grid->gridModel()->setRowValues(row, fresh, 0);
}

void fmSprFact::reprint()
{
    const std::optional<InvoiceRegister::Header> header = currentHeader();
    if (!header)
        return;
    // Tested on the header just read, so a document annulled since the list was loaded is refused
    // too.
    if (header->annulled) {
        Prompt::instance().information(
            QStringLiteral("Съобщение"), QStringLiteral("Не може да отпечатате анулирана фактура!"));
        return;
    }
    if (!m_hooks.reprint)
        return;
    // Remembered before the editor opens, as its window takes the focus for itself.
    QWidget *focus = QApplication::focusWidget();
    m_hooks.reprint(header->id, this);
    // The query of the field that had the focus again, as Enter runs it;
    // otherwise the row shows the payment and bank the reprint saved.
    if (focus && !m_criteria->isHidden() && m_criteria->isAncestorOf(focus)) {
        // refreshFocused chooses the query by the focus, so the field must have it back before the
        // call.
        focus->setFocus();
        refreshFocused();
        return;
    }
    reloadCurrentRow();
    rowChanged();
}

void fmSprFact::annul()
{
    const std::optional<InvoiceRegister::Header> header = currentHeader();
    // An annulled document is passed over without a message, which also keeps its first date of
    // annulment from being overwritten.
    if (!header || header->annulled)
        return;
    if (Prompt::instance().question(QStringLiteral("Анулиране"),
            QStringLiteral("Моля потвърдете анулирането на фактурата!"), Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return;
    InvoiceRegister::annul(*m_ctx.db, header->id, Clock::today());
    // It stays where it is, in the list and its sums, marked and with its note.
    reloadCurrentRow();
}

void fmSprFact::printList()
{
    if (m_grid->isEmpty())
        return;
    // Widens or narrows the columns on the screen too, not just on paper.
    m_grid->fitColumns();
    GridPrinter(*m_grid, printOptions()).printWithDialog();
}

GridPrintOptions fmSprFact::printOptions()
{
    GridPrintOptions options;
    options.title = QStringLiteral("Фактури");
    options.pageText = QStringLiteral("Стр.[Page #] от [Total Pages]");
    options.margins = { 12.7, 18.0, 12.7, 12.7 };
    options.fitToPageWidth = true;
    return options;
}

void fmSprFact::exportList()
{
    if (m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_ctx.documentsFolder;
    options.proposedName = QStringLiteral("Invoices");
    options.workFolder = m_ctx.workFolder;
    options.columns = InvoiceRegister::exportColumns();
    GridExport::toExcel(*m_grid, options);
}

void fmSprFact::exportLedger()
{
    if (m_grid->isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridModel ledger;
    // Filled from the list's model and not by a new query, so the ledger follows what was last
    // loaded, and its heading can use the same description.
    InvoiceRegister::fillLedger(ledger, *m_grid->gridModel());
    // Restored before the export, so that the wait cursor covers just the filling.
    QApplication::restoreOverrideCursor();

    const CurrentSettings &firm = CurrentSettings::current();
    QString supplier = firm.eFirm.trimmed();
    // Empty parts are left out along with their labels. The VAT number goes in only when chkDDS is
    // on, even if one is entered.
    if (!firm.eBul.trimmed().isEmpty())
        supplier += QStringLiteral(", ЕИК ") + firm.eBul.trimmed();
    if (firm.chkDDS && !firm.eVat.trimmed().isEmpty())
        supplier += QStringLiteral(", ДДС № ") + firm.eVat.trimmed();
    const XlsxSheet sheet
        = InvoiceRegister::ledgerSheet(ledger, { QStringLiteral("Дневник продажби"), supplier, m_description });
    GridExportOptions options;
    options.folder = m_ctx.documentsFolder;
    options.caption = QStringLiteral("Дневник продажби");
    options.proposedName = QStringLiteral("Дневник продажби");
    options.workFolder = m_ctx.workFolder;
    GridExport::toExcel(ledger, sheet, options);
}

void fmSprFact::saveLayout()
{
    if (!m_ctx.settings)
        return;
    // Stored under the same key and value that the first show reads, so the layout is back the
    // next time the window opens.
    m_ctx.settings->setBytes(layoutKey, layoutValue, m_grid->layoutState().toBytes());
    Prompt::instance().information(QStringLiteral("Съобщение"), QStringLiteral("Настройките са записани успешно"));
}

void fmSprFact::restoreDesignedLayout()
{
    if (m_ctx.settings)
        m_ctx.settings->removeSubkey(layoutKey);
    // Ends exec with the code that run loops on; the new window finds no stored layout and keeps
    // the designed columns. Outside run the dialog would simply close.
    done(Reopen);
}

void fmSprFact::toggleColumnChooser(bool open)
{
    m_grid->toggleColumnChooser(open, this, m_columnsAction, m_grid->mapToGlobal(QPoint(0, 0)));
}

void fmSprFact::writePdf()
{
    if (!m_ctx.writePdf)
        return;
    QList<qlonglong> ids;
    // Keys are taken before any document is written, so the work goes by this list even if the
    // selection changes later.
    for (const QVariant &key : m_grid->chosenKeys())
        ids << key.toLongLong();
    // The printing program is waited for, one document after another.
    InvoiceContext context = m_ctx;
    // Only the copy of the context gets this wrapper, and it calls the writer in m_ctx. Calling
    // the copy's own would make it call itself without end. The wait cursor is set for one
    // document at a time and is off between them.
    context.writePdf = [this](const InvoiceDocument &document, const QString &path) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const DocumentOutcome outcome = m_ctx.writePdf(document, path);
        QApplication::restoreOverrideCursor();
        return outcome;
    };
    InvoicePdf::run(context, ids);
}
