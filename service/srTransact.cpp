/*
 * Runs a modal window that lists the liabilities and payments of one service, or of all of them,
 * for a period, shows the balance and books payments typed by hand. The constructor builds the
 * widgets; showing the window then sets the period, loads the services and runs report(). Two
 * flags steer it: m_pending says the choice is newer than the list, m_transacting that the payment
 * panel is open. updateCommands() derives from them what is enabled, so it has to follow a change
 * of either. A payment goes from the panel through OrderMoney into Liabilities::pay(), and its row
 * is then read back into the grid.
 */
#include "service/srTransact.h"

#include "service/OrderMoney.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "grid/GridExport.h"
#include "grid/GridView.h"
#include "settings/Folders.h"
#include "store/Database.h"
#include "widgets/FloatingPanel.h"
#include "widgets/MoneyBox.h"
#include "widgets/PeriodFields.h"
#include "widgets/TextInputFilter.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QString Caption = QStringLiteral("Грешка");

// The amount of a payment, shown with today's currency ("0,00 €"). The spin box
// hands the validator and the parser its text with the suffix; the money box
// understands only the figure.
class AmountBox final : public MoneyBox {
public:
    explicit AmountBox(QWidget *parent)
        : MoneyBox(parent)
    {
        // Only a starting value: openTransaction() sets the suffix again for each payment.
        setSuffix(Currency::today().afterFigure());
    }

    double valueFromText(const QString &text) const override { return MoneyBox::valueFromText(figure(text)); }

    // Checks a copy without the suffix, so whatever MoneyBox does to its text and cursor stays in
    // the copies and the operator's own text is left as typed.
    QValidator::State validate(QString &text, int &position) const override
    {
        QString bare = figure(text);
        // The cursor may stand inside the suffix, past the end of the bare figure. In "12,50 €"
        // position 7 becomes 5, the length of "12,50".
        int at = qMin(position, int(bare.size()));
        return MoneyBox::validate(bare, at);
    }

    // MoneyBox mends only the figure. A text that figure() had changed gets the full suffix back,
    // its blank included; one that was already bare stays bare.
    void fixup(QString &text) const override
    {
        const bool suffixed = figure(text) != text;
        QString bare = figure(text);
        MoneyBox::fixup(bare);
        text = suffixed ? bare + suffix() : bare;
    }

private:
    QString figure(const QString &text) const
    {
        // Compared without its blank, so "12,50 €" and "12,50€" both give "12,50"; the final trim
        // drops the blank left between figure and sign.
        const QString tail = suffix().trimmed();
        QString bare = text;
        if (bare.endsWith(tail))
            bare.chop(tail.size());
        return bare.trimmed();
    }
};

} // namespace

// The order matters: the layout takes the toolbar and the top panel built before it, the tab order
// needs the service box, the dates and the grid, and the input filters are attached last, when the
// payment panel's inputs exist too. The payment panel stays out of the layout because it floats
// over the list. No data is read here; that waits for showEvent().
srTransact::srTransact(Database &db, const QString &documentsFolder, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_documents(documentsFolder)
{
    setObjectName(QStringLiteral("srTransact"));
    setWindowTitle(QStringLiteral("Задължения и плащания към доставчици"));
    setModal(true);
    resize(860, 560);

    buildToolbar();
    QWidget *top = buildTopPanel();

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumns(Liabilities::columns());
    // saveTransaction() finds the row of a new payment again through this key.
    m_grid->setKeyColumn(QString::fromLatin1(Liabilities::IdKey));
    m_grid->setGrouping(QString::fromLatin1(Liabilities::ServiceKey), &Liabilities::groupText);
    m_grid->setFitPadding(10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildStatusBar());

    buildTransactPanel();
    setTabOrder(m_service, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_grid);
    TextInputFilter::attachAll(this);
}

void srTransact::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this](const QString &text, const QString &name, auto slot) {
        QAction *action = m_toolbar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_report = add(QStringLiteral("Справка"), QStringLiteral("btnReport"), &srTransact::report);
    m_transact = add(QStringLiteral("Транзакция"), QStringLiteral("btnTransact"), &srTransact::openTransaction);
    m_toolbar->addSeparator();
    m_print = add(QStringLiteral("Печат"), QStringLiteral("btnPrint"), &srTransact::printList);
    m_print->setToolTip(QStringLiteral("Печат на таблицата"));
    m_export = add(QStringLiteral("Експорт"), QStringLiteral("btnExport"), &srTransact::exportList);
    m_export->setToolTip(QStringLiteral("Експорт в Еxcel"));
    m_toolbar->addSeparator();
    // Escape reaches reject() through the dialog itself, so it also cancels an
    // open payment while this command is disabled.
    m_exit = add(QStringLiteral("Изход "), QStringLiteral("btnExit"), &srTransact::reject);
}

QWidget *srTransact::buildTopPanel()
{
    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(m_top);
    row->setContentsMargins(8, 6, 8, 6);

    m_service = new QComboBox(m_top);
    m_service->setObjectName(QStringLiteral("cmbService"));
    m_service->setEditable(false);
    m_service->setMaxVisibleItems(15);
    m_service->setMinimumWidth(260);
    // The width follows the minimum length set below and not the longest service name, so loading
    // the services does not stretch the row.
    m_service->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_service->setMinimumContentsLength(28);

    m_period = new PeriodFields(Period::Rule::OtherFollows,
        { QStringLiteral("dtFrom"), QStringLiteral("dtTo"), QStringLiteral("btnToday1"), QStringLiteral("btnToday2") },
        m_top);
    // The two date fields belong to the period's own set; these pointers serve for reading the
    // dates, the tab order and the Enter shortcuts.
    m_from = m_period->from();
    m_to = m_period->to();

    row->addWidget(new QLabel(QStringLiteral("Сервиз:"), m_top));
    row->addWidget(m_service);
    row->addSpacing(16);
    m_period->addTo(row, QStringLiteral("от:"), QStringLiteral("до:"), 8);
    row->addStretch(1);

    connect(m_service, &QComboBox::currentIndexChanged, this, &srTransact::selectionChanged);
    connect(m_period, &PeriodFields::changed, this, &srTransact::selectionChanged);

    // Enter in the choice or a date runs "Справка" when there is something new to show.
    for (QWidget *w :
        { static_cast<QWidget *>(m_service), static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to) }) {
        // Return and the keypad's Enter are separate keys in Qt, so each gets a shortcut. The
        // children are included because in a date field the focus may lie with its inner line
        // edit.
        for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
            auto *enter = new QShortcut(QKeySequence(key), w, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(enter, &QShortcut::activated, this, [this] {
                // The shortcut calls report() directly, past the action, so it has to ask for
                // itself whether the command is enabled.
                if (m_report->isEnabled())
                    report();
            });
        }
    }
    return m_top;
}

QWidget *srTransact::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    auto *box = new QWidget(bar);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    auto *label = new QLabel(QStringLiteral("Oбщо задължение:"), box);
    label->setObjectName(QStringLiteral("lbBalance"));
    m_balanceText = new QLineEdit(box);
    m_balanceText->setObjectName(QStringLiteral("eBalance"));
    m_balanceText->setReadOnly(true);
    // The total is display only and stays out of the tab chain.
    m_balanceText->setFocusPolicy(Qt::NoFocus);
    m_balanceText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_balanceText->setFixedWidth(140);
    QFont bold = m_balanceText->font();
    bold.setBold(true);
    m_balanceText->setFont(bold);
    // A balance in euro says how much of it comes from the rows in leva.
    m_levaPartText = new QLabel(box);
    m_levaPartText->setObjectName(QStringLiteral("lbLevaPart"));
    row->addWidget(label);
    row->addWidget(m_balanceText);
    row->addSpacing(12);
    row->addWidget(m_levaPartText);
    row->addStretch(1);
    bar->addWidget(box, 1);
    return bar;
}

// Builds the panel once and leaves it hidden; openTransaction() resets its inputs and shows it for
// each payment.
void srTransact::buildTransactPanel()
{
    // Floats over the list, like a small window of its own.
    m_panel = new FloatingPanel(QStringLiteral("TransactPanel"), QStringLiteral("Транзакция"), this);
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_sum = new AmountBox(m_panel);
    m_sum->setObjectName(QStringLiteral("eSum"));
    m_sum->setMaximumWidth(160);
    m_notes = new QLineEdit(m_panel);
    m_notes->setObjectName(QStringLiteral("eNotes"));
    m_notes->setMaxLength(50);
    m_notes->setMinimumWidth(320);
    form->addRow(QStringLiteral("Сума"), m_sum);
    form->addRow(QStringLiteral("Основание"), m_notes);
    m_panel->body()->addLayout(form);
    std::tie(m_save, m_cancel) = m_panel->addButtons(
        QStringLiteral("Запис"), QStringLiteral("btnSave"), QStringLiteral("Отказ"), QStringLiteral("btnCancel"));
    connect(m_save, &QPushButton::clicked, this, &srTransact::saveTransaction);
    connect(m_cancel, &QPushButton::clicked, this, &srTransact::cancelTransaction);

    setTabOrder(m_sum, m_notes);
    setTabOrder(m_notes, m_save);
    setTabOrder(m_save, m_cancel);
    m_panel->adjustSize();
    m_panel->hide();
}

void srTransact::placePanel()
{
    m_panel->placeOver(rect());
}

// Prepares the window whenever the program shows it. On 17 March the period becomes 1 to 17 March.
// A spontaneous event comes from the window system, for example on restoring a minimised window,
// and must leave the operator's choice and list as they are.
void srTransact::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The period starts as this month; setting it is not a change the date
    // rules answer.
    m_period->setPeriod(Format::firstDayOfMonth(Clock::today()), Clock::today());
    // The services come before the report, which reads the chosen index against m_services.
    loadServices();
    report();
    m_service->setFocus();
}

// Keeps the box and m_services in step: item i is service i, and one more item at the end stands
// for all services. With three services they take 0 to 2 and the last entry is 3; with none it is
// the only item, at 0.
void srTransact::loadServices()
{
    m_services = Liabilities::services(m_db);
    // Clearing and filling would otherwise report index changes and run selectionChanged() against
    // a half-filled box.
    const QSignalBlocker quiet(m_service);
    m_service->clear();
    for (const Liabilities::Service &s : m_services)
        m_service->addItem(s.name);
    m_service->addItem(Liabilities::allServicesText());
    m_service->setCurrentIndex(0);
}

// True for the entry after the last service, whose index equals the size of m_services, and also
// when nothing is selected (index -1).
bool srTransact::allChosen() const
{
    const int index = m_service->currentIndex();
    return index < 0 || index >= m_services.size();
}

// No value means all services; report() hands that on to the row and balance queries as it is.
std::optional<qlonglong> srTransact::chosenService() const
{
    if (allChosen())
        return std::nullopt;
    return m_services.at(m_service->currentIndex()).id;
}

// Reads the list and the balance afresh for the current choice. The dates limit only the rows; the
// balance query gets the service alone.
void srTransact::report()
{
    const std::optional<qlonglong> service = chosenService();
    if (!m_to->date().isValid())
        m_to->setDate(Clock::today());
    m_grid->setRows(Liabilities::rows(m_db, service, m_from->date(), m_to->date()));
    if (!m_grid->isEmpty())
        m_grid->focusFirstRow();
    showBalance(Liabilities::balanceOf(m_db, service));
    m_grid->fitColumns();
    // Cleared only now, since correcting the end date above can itself count as a change and set
    // the flag again.
    m_pending = false;
    updateCommands();
}

// Keeps the figures as well as showing them: printOptions() puts the same balance and leva part
// into the page title.
void srTransact::showBalance(const Liabilities::Balance &balance)
{
    m_balance = balance.total;
    m_levaPart = Liabilities::levaPart(balance);
    m_balanceText->setText(Currency::today().amount(balance.total));
    m_levaPartText->setText(m_levaPart);
}

// Changes nothing in the list, which keeps its old rows until report() runs; it only makes that
// command available.
void srTransact::selectionChanged()
{
    m_pending = true;
    updateCommands();
}

// Works out each state from the flags and the service box, never from the previous state. While a
// payment is open the service box is disabled with the top panel, and saveTransaction() relies on
// the service staying the same.
void srTransact::updateCommands()
{
    const bool free = !m_transacting;
    m_toolbar->setEnabled(free);
    m_report->setEnabled(free && m_pending);
    // A payment is booked to one service, so the entry for all of them cannot take one.
    m_transact->setEnabled(free && !allChosen());
    m_print->setEnabled(free);
    m_export->setEnabled(free);
    m_exit->setEnabled(free);
    m_top->setEnabled(free);
    m_grid->setEnabled(free);
}

void srTransact::openTransaction()
{
    if (m_transacting || allChosen())
        return;
    // The window may have been open since a day of the other currency.
    m_typedIn = Currency::today();
    // m_typedIn stays as it is until the next opening, so saving knows which money the figure was
    // typed in even if the day has changed meanwhile.
    m_sum->setSuffix(m_typedIn.afterFigure());
    m_sum->setValue(0);
    m_notes->clear();
    m_transacting = true;
    updateCommands();
    placePanel();
    m_panel->show();
    m_sum->setFocus();
    m_sum->selectAll();
}

// Checks the inputs, asks for confirmation, stores the payment and then brings list and balance up
// to date. A refused input or any answer but Yes returns with the panel still open and the entries
// kept.
void srTransact::saveTransaction()
{
    if (!MoneyBox::checkAll(this))
        return;
    if (!m_transacting)
        return;
    // Turns text still being edited into the value, which is read right after.
    m_sum->interpretText();
    const QString notes = m_notes->text().trimmed();
    m_notes->setText(notes);
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negative ones.
    if (!(m_sum->value() > 0)) {
        Prompt::instance().error(Caption, QStringLiteral("Моля въведете положително число!"));
        m_sum->setFocus();
        m_sum->selectAll();
        return;
    }
    if (notes.isEmpty()) {
        Prompt::instance().warning(Caption, QStringLiteral("Моля въведете основание за транзакцията на сумата!"));
        m_notes->setFocus();
        return;
    }
    if (Prompt::instance().question(QStringLiteral("Съобщение"), QStringLiteral("Моля потвърдете транзакцията!"),
            Prompt::Answer::Yes, Prompt::Icon::Warning)
        != Prompt::Answer::Yes)
        return;

    // Has a value because openTransaction() turns away the entry for all services and the box has
    // been disabled since.
    const qlonglong service = *chosenService();
    // A payment typed in leva before the changeover and stored after it is
    // stored in euro at the fixed rate, and the operator is told.
    const QDate today = Clock::today();
    const double typed = m_sum->value();
    // The same date decides the conversion, is stored with the payment and decides the notice, so
    // midnight passing in between cannot make them disagree.
    const OrderMoney::Stored stored = OrderMoney::typedFor(typed, m_typedIn, today);
    // Storing failures are not handled here: they reach the general error box.
    const qlonglong id = Liabilities::pay(m_db, service, stored.value, notes, today, Clock::time());
    if (OrderMoney::convertedOn(m_typedIn, today))
        Prompt::instance().information(
            QStringLiteral("Съобщение"), OrderMoney::changeoverNotice({ { QStringLiteral("Плащане"), typed } }));
    // Adds the one row to those already shown instead of running the report again, so the payment
    // appears even when the chosen period leaves out today.
    GridRows rows = m_grid->gridModel()->rows();
    // A row set without columns cannot take a full row; an empty one of the list's width replaces
    // it first.
    if (rows.columnCount() == 0)
        rows = GridRows(Liabilities::ColumnCount);
    // Read back from the database by its number, so the grid shows the stored amount, which can
    // differ from the typed one.
    rows.append(Liabilities::row(m_db, id));
    m_grid->setRows(std::move(rows));
    m_grid->setCurrentKey(id);
    m_grid->fitColumns();

    showBalance(Liabilities::balanceOf(m_db, service));
    m_panel->hide();
    m_transacting = false;
    // Has to come before the focus: the service box is disabled until this call and could not take
    // it.
    updateCommands();
    m_service->setFocus();
}

// Stores nothing. What was typed may stay in the hidden inputs, since openTransaction() clears
// them. Without an open panel the call does nothing.
void srTransact::cancelTransaction()
{
    if (!m_transacting)
        return;
    m_panel->hide();
    m_transacting = false;
    updateCommands();
    m_service->setFocus();
}

// Takes the balance and leva part last shown and does not query the database again.
GridPrintOptions srTransact::printOptions() const
{
    GridPrintOptions options;
    options.leftTitle
        = Liabilities::printTitle(m_service->currentText(), m_balance, m_from->date(), m_to->date(), m_levaPart);
    options.pageText = QStringLiteral("стр. [Page #] ot [Total Pages]");
    return options;
}

void srTransact::printList()
{
    if (m_transacting || m_grid->isEmpty())
        return;
    GridPrinter(*m_grid, printOptions()).printWithDialog();
}

void srTransact::exportList()
{
    if (m_transacting || m_grid->isEmpty())
        return;
    GridExportOptions options;
    options.folder = m_documents;
    options.proposedName = QStringLiteral("payments");
    options.workFolder = Folders::work();
    GridExport::toExcel(*m_grid, options);
}

void srTransact::reject()
{
    // Escape while a payment is typed cancels the payment, not the window.
    if (m_transacting) {
        cancelTransaction();
        return;
    }
    QDialog::reject();
}

// The window's close button does nothing while a payment is open. Passed on, the event would reach
// reject() through QDialog and cancel the payment.
void srTransact::closeEvent(QCloseEvent *event)
{
    if (m_transacting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A hidden panel needs no care here, as openTransaction() places it before showing it.
void srTransact::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_transacting)
        placePanel();
}
