/*
 * Runs the modal window in which an invoice or an amending note is composed, recorded and printed,
 * or an issued document is printed again. Both constructors build the same widgets, then openNew()
 * prepares an empty document or openStored() shows a loaded one. Lines, discount, totals and
 * payment live in m_doc: a handler changes it there and redraws through refreshLines() or
 * refreshPayment(). Party, receipt and reference texts live in the inputs until gatheredDocument()
 * copies them over. recordCommand() gathers and hands over to recordNew() or printAgain(), which
 * check, store, print and accept in that order. The flags m_editing, m_updating, m_closing and
 * m_reprint decide which handlers may act.
 */
#include "invoice/frmInvoice.h"

#include "common/Clock.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "common/ShopError.h"
#include "grid/GridView.h"
#include "invoice/Client.h"
#include "invoice/DiscountPanel.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/LineEditor.h"
#include "invoice/NoteReference.h"
#include "invoice/frmClients.h"
#include "invoice/frmIzbor.h"
#include "invoice/frmUserCode.h"
#include "settings/CurrentSettings.h"
#include "settings/FirmData.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"
#include "widgets/fmMess.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Keys under which the place, the compiler and the bank account are remembered from one invoice to
// the next. openNew() and readPlaceAndCompiler() read them; issuerComplete() and bankCommand()
// write them.
const QString &factPlace = InvoiceRecord::placeSetting;
const QString &factCompiler = InvoiceRecord::compilerSetting;
const QString &idBank = InvoiceRecord::bankSetting;
const QString incomplete = QStringLiteral("Непълно въведени данни");

// The design widths of the item, unit, quantity and price columns.
constexpr int itemWidth = 395;
// These widths serve both the grid columns in setColumns() and the line editor in buildTop(), so
// that the inputs match the columns. Change them here, not in one of the two places.
constexpr int unitWidth = 65;
constexpr int quantityWidth = 80;
constexpr int priceWidth = 110;

// With maxLength 0 the limit is not set and QLineEdit keeps its default of 32767 characters.
// Handing the 0 on to setMaxLength() would make an input that accepts nothing.
QLineEdit *field(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// An output whose text can still be selected and copied. ClickFocus makes Tab pass over it, so the
// keyboard goes through the real inputs only.
QLineEdit *shown(QWidget *parent, const char *name)
{
    QLineEdit *edit = field(parent, name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter in an input would
// press one. Without a focus policy a click leaves the keyboard where it was, so pressing a line
// command causes no FocusOut in the field being typed in.
QPushButton *command(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The text goes into the markup unescaped, so pass fixed captions without HTML characters. A click
// arrives as linkActivated(), which the caller has to connect.
QLabel *link(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(name), text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setToolTip(hint);
    return label;
}

} // namespace

// The document must exist before build(), because the discount panel and the currency signs are
// made from its currency. openNew() must follow build(), because it writes into the widgets. It
// may also open modal questions about the number, so this constructor can block before the window
// is shown.
frmInvoice::frmInvoice(const InvoiceContext &context, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_doc(CurrentSettings::current().chkDDS, Clock::today())
{
    build();
    openNew();
}

// Works on its own copy of the stored document. What belongs to the record and not to the
// document, such as the header id, is taken over in openStored().
frmInvoice::frmInvoice(const InvoiceContext &context, const InvoiceRecord::Stored &stored, QWidget *parent)
    : QDialog(parent)
    , m_ctx(context)
    , m_doc(stored.document)
{
    build();
    openStored(stored);
}

void frmInvoice::build()
{
    setObjectName(QStringLiteral("frmInvoice"));
    setWindowTitle(QStringLiteral("Фактура"));
    setModal(true);
    // reprint() keeps its editor on the stack; deleting the window on close would free an object
    // that the stack destroys again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1060, 720);

    // Holds all the inputs, while the discount panel and the notice are children of the dialog
    // itself. openDiscount() can therefore disable everything behind the panel with one call and
    // leave the panel usable.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("pContent"));
    buildTop(m_content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_content);

    m_discount = new DiscountPanel(m_doc.currency(), this);
    m_discount->hide();
    connect(m_discount, &DiscountPanel::recordRequested, this, &frmInvoice::recordDiscount);
    connect(m_discount, &DiscountPanel::closeRequested, this, &frmInvoice::closeDiscount);

    m_notice = new fmMess(this);

    // F10 posts the line from anywhere in the window; Ins and F2 belong to the list.
    auto *post = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // The shortcut also works while no line is being edited; postLine() returns at once then.
    connect(post, &QShortcut::activated, this, &frmInvoice::postLine);
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), m_grid);
    // Active only while the grid itself has the focus, so the same key pressed in a text field
    // stays with that field. stopEditing() and closeDiscount() give the focus back to the grid,
    // which makes the keys work again.
    insert->setContext(Qt::WidgetShortcut);
    connect(insert, &QShortcut::activated, this, &frmInvoice::appendLine);
    auto *edit = new QShortcut(QKeySequence(Qt::Key_F2), m_grid);
    edit->setContext(Qt::WidgetShortcut);
    connect(edit, &QShortcut::activated, this, &frmInvoice::editLine);

    // Has to stay last: the inputs it is to find among the children of the window must have been
    // created.
    TextInputFilter::attachAll(this);
}

frmInvoice::~frmInvoice() = default;

void frmInvoice::buildTop(QWidget *content)
{
    // Top: the type, the invoice a note amends, the number and the date.
    m_type = new QComboBox(content);
    m_type->setObjectName(QStringLiteral("cxType"));
    m_type->setMinimumWidth(300);
    m_refLabel = new QLabel(QStringLiteral("към фактура №"), content);
    m_refNo = field(content, "eRefNo", 10);
    // The pattern also accepts an empty text. That matters because a QLineEdit with a validator
    // reports editingFinished only for acceptable input, and referenceNumberLeft() has to hear of
    // a cleared number too.
    m_refNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_refNo));
    m_refNo->setMaximumWidth(110);
    connect(m_refNo, &QLineEdit::editingFinished, this, &frmInvoice::referenceNumberLeft);
    // Empty until given: taken from the invoice in the database, typed for
    // one issued outside the program, or chosen from the calendar.
    m_refDate = field(content, "eRefDate", 10);
    // Limits the characters, not the meaning: "99.99.9999" can be typed. Whether the text is a
    // date is decided by NoteReference::parseDate() when the document is gathered.
    m_refDate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), m_refDate));
    m_refDate->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    m_refDate->setMaximumWidth(110);
    m_refCalendar = new QToolButton(content);
    m_refCalendar->setObjectName(QStringLiteral("btnRefDate"));
    m_refCalendar->setText(QStringLiteral("…"));
    m_refCalendar->setToolTip(QStringLiteral("Избор на датата от календара"));
    m_refCalendar->setFocusPolicy(Qt::NoFocus);
    connect(m_refCalendar, &QToolButton::clicked, this, &frmInvoice::popupReferenceCalendar);
    m_no = shown(content, "cxNo");
    m_no->setMaximumWidth(160);
    m_date = shown(content, "cxDate");
    m_date->setMaximumWidth(110);
    auto *top = new QHBoxLayout;
    top->addWidget(m_type);
    top->addWidget(m_refLabel);
    top->addWidget(m_refNo);
    top->addWidget(new QLabel(QStringLiteral("от"), content));
    top->addWidget(m_refDate);
    top->addWidget(m_refCalendar);
    top->addStretch(1);
    top->addWidget(m_no);
    top->addWidget(m_date);
    // The signal also comes when the program refills the list. typeChosen() tells that from a
    // choice of the operator by m_updating, so code that touches m_type has to set the flag.
    connect(m_type, &QComboBox::currentIndexChanged, this, &frmInvoice::typeChosen);

    // The recipient and the publisher.
    auto *recipient = new QGroupBox(content);
    recipient->setObjectName(QStringLiteral("pRecipient"));
    auto *recipientForm = new QFormLayout(recipient);
    m_chooseClient
        = link(recipient, "lbIzbClient", QStringLiteral("Получател"), QStringLiteral("Избор на клиент от списъка"));
    m_trgName = field(recipient, "trgName", 50);
    m_trgAdres = field(recipient, "trgAdres", 35);
    m_trgID = field(recipient, "trgID", 13);
    m_trgID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_trgID));
    m_trgMOL = field(recipient, "trgMOL", 35);
    m_trgVAT = field(recipient, "trgVAT", 35);
    recipientForm->addRow(m_chooseClient);
    recipientForm->addRow(QStringLiteral("Получател"), m_trgName);
    recipientForm->addRow(QStringLiteral("Адрес"), m_trgAdres);
    recipientForm->addRow(QStringLiteral("ЕИК No "), m_trgID);
    recipientForm->addRow(QStringLiteral("МОЛ"), m_trgMOL);
    recipientForm->addRow(QStringLiteral("ДДС No "), m_trgVAT);
    // The menu is created just below; the lambda reads the member only when the link is clicked,
    // by which time it is set.
    connect(m_chooseClient, &QLabel::linkActivated, this, [this] { m_recipientMenu->popup(QCursor::pos()); });
    m_recipientMenu = new QMenu(this);
    m_recipientMenu->setObjectName(QStringLiteral("menuTarget"));
    QAction *fromList = m_recipientMenu->addAction(QStringLiteral("Избор от списък фирми"));
    fromList->setObjectName(QStringLiteral("mnClientList"));
    connect(fromList, &QAction::triggered, this, &frmInvoice::chooseClient);
    addSourceBoxes();

    auto *publisher = new QGroupBox(content);
    publisher->setObjectName(QStringLiteral("pPublisher"));
    auto *publisherForm = new QFormLayout(publisher);
    QLabel *firm = link(publisher, "lbIzdatel", QStringLiteral("Издател"),
        QStringLiteral("Въвеждане / редакция на данните на фирмата"));
    m_srcName = shown(publisher, "srcName");
    m_srcAdres = shown(publisher, "srcAdres");
    m_srcID = shown(publisher, "srcID");
    m_srcMOL = shown(publisher, "srcMOL");
    m_srcVAT = shown(publisher, "srcVAT");
    publisherForm->addRow(firm);
    publisherForm->addRow(QStringLiteral("Издател"), m_srcName);
    publisherForm->addRow(QStringLiteral("Адрес"), m_srcAdres);
    publisherForm->addRow(QStringLiteral("ЕИК No "), m_srcID);
    publisherForm->addRow(QStringLiteral("МОЛ"), m_srcMOL);
    publisherForm->addRow(QStringLiteral("ДДС No "), m_srcVAT);
    connect(firm, &QLabel::linkActivated, this, &frmInvoice::publisherCommand);
    auto *parties = new QHBoxLayout;
    parties->addWidget(recipient, 1);
    parties->addWidget(publisher, 1);

    // The line commands.
    m_ins = command(content, "lbIns", QStringLiteral("Добавяне  INS"));
    m_edit = command(content, "lbEdit", QStringLiteral("Редакция  F2"));
    m_del = command(content, "lbDel", QStringLiteral("Изтриване"));
    // The first letter is a Latin O, as the command has always been spelled.
    m_otst = command(content, "lbOtst", QStringLiteral("Oтстъпка"));
    m_rec = command(content, "lbRec", QStringLiteral("  .::  Запис   F10  ::.  "));
    m_cancel = command(content, "lbCancel", QStringLiteral("  .::  Отказ   ::.  "));
    m_chkDDS = new QCheckBox(QStringLiteral("въвеждане на цени с вкл. ДДС"), content);
    m_chkDDS->setObjectName(QStringLiteral("chkDDS"));
    // Stands in no layout and is never shown here; refreshLines() writes the discount text of the
    // document into it.
    m_otstState = field(content, "eOtst");
    m_otstState->hide();
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : { m_ins, m_edit, m_del, m_otst, m_rec, m_cancel })
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(m_chkDDS);
    connect(m_ins, &QPushButton::clicked, this, &frmInvoice::appendLine);
    connect(m_edit, &QPushButton::clicked, this, &frmInvoice::editLine);
    connect(m_del, &QPushButton::clicked, this, &frmInvoice::deleteLine);
    connect(m_otst, &QPushButton::clicked, this, &frmInvoice::openDiscount);
    connect(m_rec, &QPushButton::clicked, this, &frmInvoice::postLine);
    connect(m_cancel, &QPushButton::clicked, this, &frmInvoice::cancelLine);

    m_grid = new GridView(content);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSortable(false);
    m_grid->setMinimumHeight(200);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmInvoice::editLine);
    m_line = new LineEditor(content);
    m_line->setWidths(itemWidth, unitWidth, quantityWidth, priceWidth);
    m_line->hide();

    // Receipt and issuer, payment and bank, totals.
    auto *receipt = new QFormLayout;
    m_datePol = field(content, "datePol", 20);
    m_poluchatel = field(content, "Poluchatel", 35);
    m_lk = field(content, "LK", 20);
    m_place = field(content, "cxPlace", 20);
    m_syst = field(content, "cxSyst", 30);
    receipt->addRow(QStringLiteral("Стоката получена на"), m_datePol);
    receipt->addRow(QStringLiteral("Получател"), m_poluchatel);
    receipt->addRow(QStringLiteral("Лична карта / ЕГН"), m_lk);
    receipt->addRow(QStringLiteral("Място на сделката:"), m_place);
    receipt->addRow(QStringLiteral("Съставил:"), m_syst);

    auto *payment = new QGridLayout;
    m_chkCash = new QCheckBox(QStringLiteral("в брой"), content);
    m_chkCash->setObjectName(QStringLiteral("chkCash"));
    m_chkBank = new QCheckBox(QStringLiteral("по сметка"), content);
    m_chkBank->setObjectName(QStringLiteral("chkBank"));
    m_cash = new MoneyBox(content);
    m_cash->setObjectName(QStringLiteral("eCash"));
    m_bank = new MoneyBox(content);
    m_bank->setObjectName(QStringLiteral("eBank"));
    const QString sign = m_doc.currency().sign();
    m_cashSign = new QLabel(sign, content);
    m_bankSign = new QLabel(sign, content);
    payment->addWidget(m_chkCash, 0, 0);
    payment->addWidget(m_cash, 0, 1);
    payment->addWidget(m_cashSign, 0, 2);
    payment->addWidget(m_chkBank, 1, 0);
    payment->addWidget(m_bank, 1, 1);
    payment->addWidget(m_bankSign, 1, 2);
    QLabel *bankLink = link(content, "lbBank", QStringLiteral("банкова сметка"));
    m_bankAccount = new QLabel(content);
    m_bankAccount->setObjectName(QStringLiteral("bankAccount"));
    m_bankBIC = new QLabel(content);
    m_bankBIC->setObjectName(QStringLiteral("bankBIC"));
    m_bankIBAN = new QLabel(content);
    m_bankIBAN->setObjectName(QStringLiteral("bankIBAN"));
    payment->addWidget(bankLink, 2, 0, 1, 3);
    payment->addWidget(m_bankAccount, 3, 0, 1, 3);
    payment->addWidget(m_bankBIC, 4, 0, 1, 3);
    payment->addWidget(m_bankIBAN, 5, 0, 1, 3);
    payment->setRowStretch(6, 1);
    connect(bankLink, &QLabel::linkActivated, this, &frmInvoice::bankCommand);
    // Connected to clicked and not to toggled: setChecked() in refreshPayment() does not emit
    // clicked, so these two handlers need no m_updating test, unlike those of the amounts below.
    connect(m_chkCash, &QCheckBox::clicked, this, [this](bool on) {
        m_doc.payment().setCashTicked(on);
        refreshPayment();
    });
    connect(m_chkBank, &QCheckBox::clicked, this, [this](bool on) {
        m_doc.payment().setBankTicked(on);
        refreshPayment();
    });
    // Without the flag, the range and value that refreshPayment() sets would come back here as if
    // the operator had typed them, and would be written into the split in the middle of a redraw.
    connect(m_cash, &MoneyBox::valueChanged, this, [this](double v) {
        if (m_updating)
            return;
        // The split decides what one part means for the other, so both boxes are redrawn from it
        // and not only the one typed in.
        m_doc.payment().setCash(v);
        refreshPayment();
    });
    connect(m_bank, &MoneyBox::valueChanged, this, [this](double v) {
        if (m_updating)
            return;
        m_doc.payment().setBank(v);
        refreshPayment();
    });

    auto *totals = new QFormLayout;
    m_sum = shown(content, "cxSum");
    m_dds = shown(content, "cxDDS");
    m_sumDDS = shown(content, "cxSumDDS");
    for (QLineEdit *e : { m_sum, m_dds, m_sumDDS })
        e->setAlignment(Qt::AlignRight);
    totals->addRow(QStringLiteral("Сума:"), m_sum);
    totals->addRow(QStringLiteral("ДДС:"), m_dds);
    totals->addRow(QStringLiteral("Сума с вкл. ДДС:"), m_sumDDS);

    auto *bottom = new QHBoxLayout;
    bottom->addLayout(receipt, 3);
    bottom->addSpacing(12);
    bottom->addLayout(payment, 2);
    bottom->addSpacing(12);
    bottom->addLayout(totals, 2);

    m_prn = new QPushButton(QStringLiteral("Запис и печат"), content);
    m_prn->setObjectName(QStringLiteral("btnPrn"));
    m_prn->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("Изход"), content);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setAutoDefault(false);
    connect(m_prn, &QPushButton::clicked, this, &frmInvoice::recordCommand);
    connect(m_exit, &QPushButton::clicked, this, &frmInvoice::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_prn);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(parties);
    layout->addLayout(commands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_line);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    // eventFilter() acts when one of these loses the focus: the code is checked there, the other
    // texts are normalised. An input added to the window gets neither unless it is listed here.
    for (QLineEdit *e : { m_trgName, m_trgAdres, m_trgMOL, m_poluchatel, m_place, m_syst, m_trgID })
        e->installEventFilter(this);
    setTabOrder(m_trgName, m_trgAdres);
    setTabOrder(m_trgAdres, m_trgID);
    setTabOrder(m_trgID, m_trgMOL);
    setTabOrder(m_trgMOL, m_trgVAT);
}

// The order matters: the VAT mode is set before the columns and the type names, whose wording
// depends on it, and the number is given before updateCommands(), which allows recording only with
// a number above 0.
void frmInvoice::openNew()
{
    const CurrentSettings &settings = CurrentSettings::current();
    m_discount->hide();
    m_content->setEnabled(true);

    readPublisher();
    readPlaceAndCompiler();
    m_doc.setVatMode(settings.chkDDS);
    setColumns();
    // A firm without VAT always types final prices; a registered one types net
    // prices unless it ticks the box.
    m_chkDDS->setChecked(!m_doc.vatMode());
    m_chkDDS->setVisible(settings.chkDDS);

    fillTypes();
    m_doc.setType(0);
    m_date->setText(Format::formatDate(m_doc.date()));

    // Clears the text and the id first, so that without settings, database or a remembered account
    // the document names no bank. forInvoice() may also find nothing, with the same result.
    showBank(std::nullopt);
    if (m_ctx.settings && m_ctx.db && m_ctx.settings->contains(idBank))
        showBank(BankAccount::forInvoice(*m_ctx.db, m_ctx.settings->integer(idBank)));

    m_doc.clearLines();
    m_refNo->clear();
    m_refDate->clear();
    m_datePol->setText(Format::formatDate(Clock::today()));
    for (QLineEdit *e : { m_trgName, m_trgAdres, m_trgID, m_trgMOL, m_trgVAT, m_poluchatel, m_lk }) {
        e->clear();
        e->setReadOnly(false);
    }

    // Can end without a number, when there is no database or the operator gives up. The field then
    // stays empty and recording stays disabled.
    giveNumber();
    m_no->setText(m_doc.number > 0 ? InvoiceNumbering::shown(m_doc.number) : QString());

    // A new invoice starts as paid in cash. refreshLines() below ends in refreshPayment(), which
    // brings these ticks to the screen.
    m_doc.payment().setCashTicked(true);
    m_doc.payment().setBankTicked(false);
    refreshLines();
    updateCommands();
}

void frmInvoice::readPublisher()
{
    // A copy on purpose: the registration is overridden below for a reprint, and the shared
    // settings must not change with it. Example: the firm is registered today, but the document
    // was issued without VAT; chkDDS becomes false in the copy only, and printedVat() judges by
    // that.
    CurrentSettings settings = CurrentSettings::current();
    // Only a firm registered for VAT prints a VAT number; a reprint keeps the
    // registration its document was issued under.
    if (m_reprint)
        settings.chkDDS = m_doc.vatMode();
    m_doc.publisher = { settings.eFirm, settings.eAdres, settings.eBul, settings.eMol, FirmData::printedVat(settings) };
    showPublisher();
}

void frmInvoice::showPublisher()
{
    const InvoiceParty &from = m_doc.publisher;
    m_srcName->setText(from.name);
    m_srcAdres->setText(from.adres);
    m_srcID->setText(from.id);
    m_srcMOL->setText(from.mol);
    m_srcVAT->setText(from.vat);
}

// Without a settings store both inputs keep what they show. publisherCommand() calls this again
// for a new document, and the remembered values then replace the text in both.
void frmInvoice::readPlaceAndCompiler()
{
    if (m_ctx.settings) {
        m_place->setText(m_ctx.settings->string(factPlace));
        m_syst->setText(m_ctx.settings->string(factCompiler));
    }
}

void frmInvoice::fillTypes()
{
    // clear() moves the index to -1 and the first item added to an empty list moves it to 0; both
    // are signalled. Unguarded, a document of type 2 would be switched to type 0 here, or the
    // operator asked about deleting its lines.
    m_updating = true;
    m_type->clear();
    m_type->addItems(InvoiceDocument::typeNames(m_doc.vatMode()));
    m_type->setCurrentIndex(m_doc.type());
    m_updating = false;
}

// To be called again whenever the VAT mode changes, as the captions of price and sum follow it.
// The hidden id is the key by which currentRow() and setCurrentKey() find a line, so it has to
// stay among the columns.
void frmInvoice::setColumns()
{
    const bool vat = m_doc.vatMode();
    const QString suffix = m_doc.currency().afterFigure();
    // The last letter of "Сумa" is a Latin a, as the captions have always read.
    m_grid->setColumns({ GridColumn::integer(QStringLiteral("id"), QStringLiteral("№")).hidden(),
        GridColumn::text(QStringLiteral("Stoka"), QStringLiteral("Стока")).withWidth(itemWidth),
        GridColumn::text(QStringLiteral("merka"), QStringLiteral("Мярка")).withWidth(unitWidth),
        GridColumn::text(QStringLiteral("amnt"), QStringLiteral("Кол."))
            .aligned(Qt::AlignRight)
            .withWidth(quantityWidth),
        GridColumn::money(QStringLiteral("cena"), vat ? QStringLiteral("Цена без ДДС") : QStringLiteral("Цена"))
            .withSuffix(suffix)
            .withWidth(priceWidth),
        GridColumn::money(QStringLiteral("suma"), vat ? QStringLiteral("Сумa без ДДС") : QStringLiteral("Сумa"))
            .withSuffix(suffix)
            .withWidth(140) });
    m_grid->setKeyColumn(QStringLiteral("id"));
}

// Redraws the list from the document after any change of its lines, and totals and payment with
// it. Callers that want another line current, as postLine() does, set it afterwards.
void frmInvoice::refreshLines()
{
    // Read before setRows() replaces the rows, as the current key comes from the grid. The key is
    // looked up in the document as it is now, after the change.
    const int row = currentRow();
    // Six values for each line, in the column order of setColumns() with the hidden id first; a
    // column added there needs its value here.
    GridRows rows(6);
    for (const InvoiceLine &line : m_doc.lines())
        rows.append({ line.id, line.item, line.unit, Format::formatNumber(line.quantity, 3), line.price, line.sum() });
    m_grid->setRows(std::move(rows));
    if (m_doc.lineCount() > 0) {
        // The current row is kept where it still exists. With three lines, -1 (nothing current)
        // becomes 0, 2 stays 2 and 3 becomes 2. The test for an empty document is needed because
        // std::clamp requires the lower bound not to exceed the upper, which would be -1.
        const int keep = std::clamp(row, 0, m_doc.lineCount() - 1);
        m_grid->setCurrentKey(m_doc.lines().at(keep).id);
    }
    m_otstState->setText(m_doc.discountText());
    refreshTotals();
}

void frmInvoice::refreshTotals()
{
    const Currency currency = m_doc.currency();
    m_sum->setText(currency.amount(m_doc.base()));
    m_dds->setText(currency.amount(m_doc.vat()));
    m_sumDDS->setText(currency.amount(m_doc.total()));
    // The split is redrawn with the totals, because the range of both amounts is taken from its
    // total.
    refreshPayment();
}

void frmInvoice::refreshPayment()
{
    const PaymentSplit &p = m_doc.payment();
    m_updating = true;
    m_chkCash->setChecked(p.cashTicked());
    m_chkBank->setChecked(p.bankTicked());
    // The range runs between 0 and the total whatever its sign: a total of 120 gives 0 to 120, a
    // total of -30 gives -30 to 0.
    const double low = std::min(0.0, p.total());
    const double high = std::max(0.0, p.total());
    // The range goes before the value. When the total grows from 50 to 120, a value of 120 set
    // first could be cut to the old limit of 50.
    m_cash->setRange(low, high);
    m_bank->setRange(low, high);
    m_cash->setValue(p.cash());
    m_bank->setValue(p.bank());
    m_cash->setEnabled(p.cashTicked());
    m_bank->setEnabled(p.bankTicked());
    m_updating = false;
}

// Derives the state of the commands from m_editing, m_reprint, the number, the discount and the
// type; call it after changing one of these. The slots of the line commands test the same buttons
// with isEnabled(), because shortcuts and a double click reach them without a button.
void frmInvoice::updateCommands()
{
    const bool browsing = !m_editing;
    for (QPushButton *b : { m_ins, m_edit, m_del, m_prn, m_exit })
        b->setEnabled(browsing);
    // Once the document has a discount the command is off, and openDiscount() follows the button.
    m_otst->setEnabled(browsing && !m_doc.hasDiscount());
    // Recording needs the database and a number.
    m_prn->setEnabled(browsing && m_ctx.db && m_doc.number > 0);
    // An issued document's lines are as they were printed.
    for (QPushButton *b : { m_ins, m_edit, m_del, m_otst })
        b->setVisible(!m_reprint);
    m_chooseClient->setEnabled(!m_reprint);
    m_rec->setVisible(m_editing);
    m_cancel->setVisible(m_editing);
    m_line->setVisible(m_editing);
    const bool amends = m_doc.amendsInvoice();
    m_refLabel->setEnabled(amends);
    m_refNo->setEnabled(amends);
    m_refDate->setEnabled(amends);
    // A read-only date came from an invoice in the database or belongs to a reprint; the calendar
    // may not change it either.
    m_refCalendar->setEnabled(amends && !m_refDate->isReadOnly());
}

// Sets the document and the labels together: the text is what the window shows, the id is the link
// to the account. Id 0 stands for no account. To show a text the document already holds, use
// showBankText(), which changes nothing in it.
void frmInvoice::showBank(const std::optional<BankAccount> &account)
{
    m_doc.bankText = account ? InvoiceBankText::of(*account) : InvoiceBankText {};
    m_doc.bankAccountId = account ? account->id : 0;
    showBankText();
}

void frmInvoice::showBankText()
{
    m_bankAccount->setText(m_doc.bankText.bank);
    m_bankBIC->setText(m_doc.bankText.bic);
    m_bankIBAN->setText(m_doc.bankText.iban);
}

// Tells startEditing() and postLine() how the price in the line editor is to be read. The tick
// counts only in a visible window and for a document with VAT, so the hidden tick of a firm
// without VAT gives false.
bool frmInvoice::pricesWithVat() const
{
    return m_chkDDS->isChecked() && isVisible() && m_doc.vatMode();
}

// Goes from the key of the grid to the row in the document, which is what lines().at() and
// remove() need. Nothing current gives -1, and callers must test for it before using the row.
int frmInvoice::currentRow() const
{
    const QVariant key = m_grid->currentKey();
    return key.isValid() ? m_doc.rowOf(key.toInt()) : -1;
}

void frmInvoice::refuse(InvoiceDocument::Refusal refusal)
{
    Prompt::instance().warning(InvoiceDocument::refusalCaption(refusal), m_doc.refusalText(refusal));
}

void frmInvoice::appendLine()
{
    if (m_reprint)
        return;
    if (m_editing) {
        // Ins or the button during editing finishes the open line first. If m_editing is still set
        // afterwards, the line was refused and the operator stays in it; no new one is begun.
        postLine();
        if (m_editing)
            return;
    }
    // Must come after the posting above: the button is disabled while a line is edited and is
    // enabled again by stopEditing().
    if (!m_ins->isEnabled())
        return;
    const InvoiceDocument::Refusal refusal = m_doc.appendRefusal();
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    startEditing(m_doc.newLine(), InvoiceDocument::Cell::Item);
}

void frmInvoice::editLine()
{
    if (m_reprint)
        return;
    if (m_editing || !m_edit->isEnabled())
        return;
    const InvoiceDocument::Refusal refusal = m_doc.editRefusal();
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    const int row = currentRow();
    // Editing with no current line, as in an empty list, begins a new one instead.
    if (row < 0)
        return appendLine();
    startEditing(m_doc.lines().at(row), InvoiceDocument::Cell::Item);
}

void frmInvoice::deleteLine()
{
    if (m_reprint)
        return;
    if (m_editing || !m_del->isEnabled())
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    // Asked for this very row, as the answer may differ from line to line; the document is changed
    // only when it has no objection.
    const InvoiceDocument::Refusal refusal = m_doc.removeRefusal(row);
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    m_doc.remove(row);
    refreshLines();
    updateCommands();
}

// The flag is set before updateCommands(), which shows the line editor because of it, and the
// focus comes last, since a hidden input cannot take it.
void frmInvoice::startEditing(const InvoiceLine &line, InvoiceDocument::Cell cell)
{
    m_editing = true;
    m_line->load(line, pricesWithVat());
    updateCommands();
    m_line->focusCell(cell);
}

// Leaves the document alone, so whatever is still in the line editor is dropped. cancelLine()
// relies on this; postLine() calls it only after the line has been handed to the document.
void frmInvoice::stopEditing()
{
    m_editing = false;
    updateCommands();
    m_grid->setFocus();
}

// Reads the editor, lets the document judge the line and redraws. The document answers with the
// cell at fault or None, and editing goes on or ends accordingly.
void frmInvoice::postLine()
{
    if (!m_editing)
        return;
    // A quantity or price its field cannot read is refused before anything is posted.
    if (!m_line->checkNumbers())
        return;
    const InvoiceLine typed = m_line->line();
    const InvoiceDocument::Cell wrong = m_doc.post(typed, pricesWithVat());
    refreshLines();
    // The line is found again by its id, since refreshLines() keeps the previous row current and a
    // new line is a different one. A row below 0 means the document holds no such line; editing
    // then ends whichever cell was reported.
    const int row = m_doc.rowOf(typed.id);
    if (row >= 0)
        m_grid->setCurrentKey(typed.id);
    if (wrong != InvoiceDocument::Cell::None && row >= 0) {
        // Straight back to the cell at fault, without a message.
        startEditing(m_doc.lines().at(row), wrong);
        return;
    }
    stopEditing();
}

void frmInvoice::cancelLine()
{
    if (m_editing)
        stopEditing();
}

void frmInvoice::openDiscount()
{
    if (m_reprint)
        return;
    if (m_editing || !m_otst->isEnabled())
        return;
    const InvoiceDocument::Refusal refusal = m_doc.discountOpenRefusal();
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    if (!m_doc.discountPossible())
        return;
    // Disabling the rest keeps lines, type and payment from changing under the panel, whose limit
    // is computed from the document at this moment. closeDiscount() undoes it, so every way out of
    // the panel has to pass there.
    m_content->setEnabled(false);
    m_discount->show();
    m_discount->placeOver(rect(), 60);
    m_discount->start(m_doc.discountMaximum(InvoiceDocument::DiscountMode::Amount));
}

void frmInvoice::recordDiscount()
{
    if (!m_discount->isVisible() || !MoneyBox::checkAll(m_discount))
        return;
    // A discount of 0 is not recorded; the panel stays open with the percent focused. A refusal of
    // the document below leaves it open as well, with what was typed.
    if (m_discount->value() == 0) {
        m_discount->focusPercent();
        return;
    }
    const InvoiceDocument::Refusal refusal
        = m_doc.addDiscount(m_discount->mode(), m_discount->value(), m_discount->reason());
    if (refusal != InvoiceDocument::Refusal::None)
        return refuse(refusal);
    closeDiscount();
    refreshLines();
    updateCommands();
}

void frmInvoice::closeDiscount()
{
    m_discount->hide();
    // Enabled before the focus is set, because a widget inside a disabled parent cannot take the
    // keyboard.
    m_content->setEnabled(true);
    m_grid->setFocus();
}

void frmInvoice::typeChosen(int index)
{
    // Leaves out changes made by the program, the empty index of a cleared list and the choice of
    // the type already set, which would otherwise ask about deleting lines for nothing.
    if (m_updating || index < 0 || index == m_doc.type())
        return;
    if (m_doc.typeChangeDeletesLines()) {
        const Prompt::Answer answer = Prompt::instance().question(QStringLiteral("Съобщение"),
            QStringLiteral("Промяната на типа на документа ще изтрие \rвсички досега въведени позиции!\r\r"
                           "Желаете ли да продължите?"));
        if (answer != Prompt::Answer::Yes) {
            // The box already shows the refused type while the document still has the old one. It
            // is put back under the flag, so that this does not count as another choice.
            m_updating = true;
            m_type->setCurrentIndex(m_doc.type());
            m_updating = false;
            return;
        }
    }
    // An open line was begun under the old type and is dropped, not posted, before the document
    // changes.
    if (m_editing)
        stopEditing();
    m_doc.setType(index);
    refreshLines();
    updateCommands();
}

void frmInvoice::publisherCommand()
{
    if (m_ctx.openFirmData)
        m_ctx.openFirmData(this);
    if (m_reprint) {
        // An issued document keeps its supplier, registration, lines and
        // amounts whatever the firm's data says today; one recorded before
        // documents kept their supplier shows today's.
        if (!m_paperKept)
            readPublisher();
        return;
    }
    // Both are read before setVatMode() below: afterwards the old registration is gone, and so are
    // the lines whose deletion the message reports. Without lines there is nothing to report.
    const bool wasVat = m_doc.vatMode();
    const bool hadLines = m_doc.lineCount() > 0;
    readPublisher();
    readPlaceAndCompiler();
    const bool vat = CurrentSettings::current().chkDDS;
    if (vat != wasVat) {
        if (m_editing)
            stopEditing();
        m_doc.setVatMode(vat);
        m_chkDDS->setChecked(!vat);
        setColumns();
        refreshLines();
        if (hadLines)
            Prompt::instance().warning(QStringLiteral("Съобщение"),
                QStringLiteral("Всички стоки по описа са изтрити, защото сте променили ДДС регистрацията"));
    }
    // Runs also when the registration is unchanged. It has to follow setVatMode(), since the type
    // names are chosen by the VAT mode.
    fillTypes();
    m_chkDDS->setVisible(m_doc.vatMode());
    updateCommands();
}

void frmInvoice::chooseClient()
{
    if (!m_ctx.db)
        return;
    Database &db = *m_ctx.db;
    // Both this and the lambdas below capture local references; that holds because the windows
    // using them run modally inside this method. The id is asked for after exec(), while the
    // client window still exists.
    auto openClients = [this, &db] {
        frmClients clients(db, m_ctx.documentsFolder, m_ctx.workFolder, this);
        clients.exec();
        return clients.currentClientId();
    };
    // An empty list gives nothing to choose from, so the client window opens first. If a client
    // was added there, the menu comes up again for the choice; if not, the operator is sent to
    // type the name.
    if (Client::isEmpty(db)) {
        openClients();
        if (Client::isEmpty(db))
            m_trgName->setFocus();
        else
            m_recipientMenu->popup(QCursor::pos());
        return;
    }
    auto names = [&db] {
        QStringList list;
        for (const Client &c : Client::all(db))
            list.append(c.name);
        return list;
    };
    auto nameOf = [&db](qlonglong id) {
        const std::optional<Client> c = Client::byId(db, id);
        return c ? c->name : QString();
    };
    frmIzbor choice(openClients, names, nameOf, this);
    choice.setNames(names());
    if (choice.exec() != QDialog::Accepted)
        return;
    const std::optional<Client> client = Client::byName(db, choice.chosenName());
    if (!client) {
        // Without a client behind the name the link is cleared, so that takeClientIntoList() does
        // not follow the id of an earlier choice.
        m_doc.clientId = 0;
        m_trgName->setFocus();
        return;
    }
    const bool complete = m_doc.takeClient(*client);
    // The inputs are filled from the document, because gatheredDocument() later copies them back
    // over it: a value left only in the document would be lost. An incomplete client is taken as
    // well, with a notice.
    m_trgName->setText(m_doc.recipient.name);
    m_trgAdres->setText(m_doc.recipient.adres);
    m_trgMOL->setText(m_doc.recipient.mol);
    m_trgID->setText(m_doc.recipient.id);
    m_trgVAT->setText(m_doc.recipient.vat);
    m_poluchatel->setText(m_doc.receivedBy);
    m_trgName->setFocus();
    if (!complete)
        m_notice->showMessage(QStringLiteral("Непълно въведени данни!"), 1500, this);
}

void frmInvoice::bankCommand()
{
    if (!m_ctx.openBankAccounts || !m_ctx.db)
        return;
    const std::optional<qlonglong> chosen = m_ctx.openBankAccounts(this);
    if (!chosen)
        return;
    // The firm's VAT account takes no customer payments: choosing it changes nothing.
    const std::optional<BankAccount> account = BankAccount::forInvoice(*m_ctx.db, *chosen);
    if (!account)
        return;
    showBank(account);
    // The chosen account also becomes the one offered for later invoices, and this holds for a
    // choice made during a reprint too.
    if (m_ctx.settings)
        m_ctx.settings->setInteger(idBank, int(account->id));
}

// Copies in one direction, from the inputs to the document. Call it after the inputs were changed
// by code, as the checks do after trimming; a value set only in the document for one of these
// fields is overwritten by the next call.
InvoiceDocument &frmInvoice::gatheredDocument()
{
    m_doc.recipient.name = m_trgName->text();
    m_doc.recipient.adres = m_trgAdres->text();
    m_doc.recipient.id = m_trgID->text();
    m_doc.recipient.mol = m_trgMOL->text();
    m_doc.recipient.vat = m_trgVAT->text();
    m_doc.receivedOn = m_datePol->text();
    m_doc.receivedBy = m_poluchatel->text();
    m_doc.idCard = m_lk->text();
    m_doc.place = m_place->text();
    m_doc.compiler = m_syst->text();
    m_doc.amendedNumber = m_refNo->text();
    m_doc.amendedDate = NoteReference::parseDate(m_refDate->text());
    return m_doc;
}

void frmInvoice::recordCommand()
{
    // An open line has to be posted or cancelled first, and every amount in the window has to be
    // readable, before the document is gathered.
    if (m_editing || !m_ctx.db || !MoneyBox::checkAll(this))
        return;
    gatheredDocument();
    if (m_reprint)
        return printAgain();
    recordNew();
}

// Tells the operator when the database lags behind the numbers issued, then takes the next number,
// and asks for a starting one only if none can be derived. Without a database the document stays
// without a number, but the window still opens.
void frmInvoice::giveNumber()
{
    if (!m_ctx.db)
        return;
    Database &db = *m_ctx.db;
    // After a data reset or the restore of an older archive the database lacks
    // documents that were issued: their numbers are not given again.
    if (InvoiceNumbering::databaseBehind(db, m_ctx.settings)) {
        // Example: the database ends at 120 and the last issued number is 150. The message says
        // that invoices after 120 are missing, that 150 was the last and that the new one gets
        // 151. With nothing stored it says that those up to 150 are missing.
        const qlonglong highest = InvoiceNumbering::highestStored(db);
        const qlonglong mark = InvoiceNumbering::lastIssued(db, m_ctx.settings);
        const QString missing = highest > 0
            ? QStringLiteral("Фактури след № %1 липсват в базата данни.").arg(InvoiceNumbering::padded(highest))
            : QStringLiteral("Фактурите до № %1 липсват в базата данни.").arg(InvoiceNumbering::padded(mark));
        Prompt::instance().information(QStringLiteral("Съобщение"),
            missing
                + QStringLiteral("\rПоследната издадена фактура е № %1, новата ще получи № %2.")
                      .arg(InvoiceNumbering::padded(mark), InvoiceNumbering::padded(mark + 1)));
    }
    if (const std::optional<qlonglong> next = InvoiceNumbering::next(db, m_ctx.settings)) {
        m_doc.number = *next;
        return;
    }
    // Called from the constructor, when this window is not yet on the screen, so the question goes
    // over the window that opened it, if there is one. Declining sets m_givenUp, and exec() then
    // returns without showing the editor.
    const std::optional<qlonglong> start
        = frmUserCode::ask(InvoiceNumbering::lastIssued(db, m_ctx.settings), parentWidget() ? parentWidget() : this);
    if (start)
        m_doc.number = *start;
    else
        m_givenUp = true;
}

void frmInvoice::openStored(const InvoiceRecord::Stored &stored)
{
    // Set first, because readPublisher() and updateCommands() below behave differently for a
    // reprint.
    m_reprint = true;
    m_paperKept = stored.paperKept;
    m_headerId = stored.headerId;
    m_prn->setText(QStringLiteral("Повторен печат"));
    m_discount->hide();

    // The document as it was issued; what an earlier version did not keep
    // is taken from today's data.
    if (m_paperKept) {
        showPublisher();
        m_place->setText(m_doc.place);
        m_syst->setText(m_doc.compiler);
    } else {
        readPublisher();
        readPlaceAndCompiler();
    }
    m_chkDDS->setChecked(false);
    m_chkDDS->hide();
    setColumns();
    const QString sign = m_doc.currency().sign();
    m_cashSign->setText(sign);
    m_bankSign->setText(sign);

    m_updating = true;
    m_type->clear();
    m_type->addItems(InvoiceDocument::typeNames(m_doc.vatMode()));
    m_type->setCurrentIndex(m_doc.type());
    m_updating = false;
    m_type->setEnabled(false);
    m_date->setText(Format::formatDate(m_doc.date()));
    m_no->setText(InvoiceNumbering::shown(m_doc.number));
    m_refNo->setText(m_doc.amendedNumber);
    m_refNo->setReadOnly(true);
    m_refDate->setText(m_doc.amendedDate.isValid() ? Format::formatDate(m_doc.amendedDate) : QString());
    m_refDate->setReadOnly(true);

    const InvoiceParty &to = m_doc.recipient;
    m_trgName->setText(to.name);
    m_trgAdres->setText(to.adres);
    m_trgID->setText(to.id);
    m_trgMOL->setText(to.mol);
    m_trgVAT->setText(to.vat);
    // The recipient belongs to the issued document and is locked. Receipt block, place, compiler
    // and payment stay open, which are the parts printAgain() may store.
    for (QLineEdit *e : { m_trgName, m_trgAdres, m_trgID, m_trgMOL, m_trgVAT })
        e->setReadOnly(true);
    if (m_paperKept) {
        m_poluchatel->setText(m_doc.receivedBy);
        m_lk->setText(m_doc.idCard);
        m_datePol->setText(m_doc.receivedOn);
        showBankText();
    } else {
        // Who receives the goods this time: the client's contact, else the MOL.
        QString receiver = to.mol;
        if (m_ctx.db && stored.clientId > 0) {
            const std::optional<Client> client = Client::byId(*m_ctx.db, stored.clientId);
            if (client && !client->contact.isEmpty())
                receiver = client->contact;
        }
        m_poluchatel->setText(receiver);
        m_lk->clear();
        m_datePol->setText(Format::formatDate(m_doc.date()));

        // The account the document was paid to, when it was paid by bank; else
        // the one remembered for new documents (named only if the payment
        // changes to the bank).
        const qlonglong storedAccount = m_doc.bankAccountId;
        showBank(std::nullopt);
        std::optional<BankAccount> account;
        // Example: paid by bank with account 3 stored, account 3 is shown if forInvoice() still
        // gives it. Paid in cash, or with that account no longer given, the remembered one is
        // tried; if that fails too, the document names no account.
        if (m_ctx.db && m_doc.payment().bank() > 0 && storedAccount > 0)
            account = BankAccount::forInvoice(*m_ctx.db, storedAccount);
        if (!account && m_ctx.settings && m_ctx.db && m_ctx.settings->contains(idBank))
            account = BankAccount::forInvoice(*m_ctx.db, m_ctx.settings->integer(idBank));
        showBank(account);
    }

    refreshLines();
    updateCommands();
    // What the reprint shows before the operator changes anything.
    m_opened = gatheredDocument();
}

// Loads the document and blocks until its editor is closed. Without a database or a record under
// this id it returns silently; an annulled invoice is refused with a message.
void frmInvoice::reprint(const InvoiceContext &context, qlonglong headerId, QWidget *parent)
{
    if (!context.db)
        return;
    const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(*context.db, headerId);
    if (!stored)
        return;
    if (stored->annulled) {
        Prompt::instance().warning(
            QStringLiteral("Съобщение"), QStringLiteral("Не може да отпечатате анулирана фактура!"));
        return;
    }
    frmInvoice editor(context, *stored, parent);
    editor.exec();
}

// With no number there is nothing to edit, so the caller gets Rejected without the window
// appearing. showEvent() covers the case where the window is shown in another way.
int frmInvoice::exec()
{
    if (m_givenUp)
        return QDialog::Rejected;
    return QDialog::exec();
}

bool frmInvoice::recipientComplete()
{
    // Trimmed in place, so what is checked is what is stored and printed.
    for (QLineEdit *e : { m_trgName, m_trgAdres, m_trgMOL, m_trgVAT, m_poluchatel })
        e->setText(e->text().trimmed());
    // Gathered again after the trimming, else the document would keep the texts with their spaces.
    gatheredDocument();
    const bool privatePerson = m_trgID->text() == InvoiceDocument::privatePersonCode;
    for (QLineEdit *e : { m_trgName, m_trgAdres, m_trgMOL, m_trgVAT, m_poluchatel }) {
        // A private person has no VAT number.
        if (e == m_trgVAT && privatePerson)
            continue;
        if (e->text().isEmpty()) {
            m_notice->showMessage(incomplete, 1000, this);
            e->setFocus();
            return false;
        }
    }
    // codeLeft() checks the code only when its field is left with the keyboard or mouse; here it
    // is checked once more, as the field may never have been entered.
    if (!ClientRules::codeLengthAccepted(m_trgID->text())) {
        m_notice->showMessage(incomplete, 1000, this);
        m_trgID->setFocus();
        m_trgID->selectAll();
        return false;
    }
    return true;
}

// Needs a database, which recordCommand() has tested, and a recipient already trimmed and gathered
// by recipientComplete(). It finds the recipient in the client list or offers to add it, and never
// stops the recording.
void frmInvoice::takeClientIntoList()
{
    Database &db = *m_ctx.db;
    const InvoiceParty &to = m_doc.recipient;
    try {
        // The chosen client, else the one of the same name as the list keeps it
        // (cut to its width), so a long name is found again and not added twice.
        std::optional<Client> client;
        if (m_doc.clientId > 0)
            client = Client::byId(db, m_doc.clientId);
        if (!client)
            client = Client::byName(db, Schema::fitToWidth(QStringLiteral("Clients"), QStringLiteral("Name"), to.name));
        if (client) {
            // A known client is changed in one respect only: a missing contact is filled with the
            // person receiving the goods. An existing contact stays.
            if (client->contact.isEmpty()) {
                client->contact = m_poluchatel->text();
                client->update(db);
            }
            return;
        }
        const Prompt::Answer answer = Prompt::instance().question(
            QStringLiteral("Добавяне"), QStringLiteral("Желаете ли да добавите този клиент в списъка?"));
        if (answer != Prompt::Answer::Yes)
            return;
        Client added;
        added.name = to.name;
        added.adres = to.adres;
        added.bstat = to.id;
        added.mol = to.mol;
        added.contact = m_poluchatel->text();
        added.vat = to.vat;
        // The new id goes into the document, so that it is recorded with a link to the client just
        // added.
        m_doc.clientId = added.insert(db);
    } catch (const StoreError &) {
        // The client list is a convenience: the document is recorded without it.
    }
}

// Checks place, compiler and supplier, and returns false at the first gap. Place and compiler are
// remembered for later invoices as each passes, so a valid place is kept even if the compiler is
// still missing.
bool frmInvoice::issuerComplete()
{
    for (QLineEdit *e : { m_place, m_syst })
        e->setText(e->text().trimmed());
    gatheredDocument();
    if (m_place->text().isEmpty()) {
        m_notice->showMessage(incomplete, 1000, this);
        m_place->setFocus();
        return false;
    }
    if (m_ctx.settings)
        m_ctx.settings->setString(factPlace, m_place->text());
    if (m_syst->text().isEmpty()) {
        m_notice->showMessage(incomplete, 1000, this);
        m_syst->setFocus();
        return false;
    }
    if (m_ctx.settings)
        m_ctx.settings->setString(factCompiler, m_syst->text());
    // A document printed again names the supplier it was issued by.
    if (m_reprint && m_paperKept)
        return true;
    // Only a supplier registered for VAT has a VAT number to print.
    if (m_doc.vatMode() && m_doc.publisher.vat.trimmed().isEmpty()) {
        m_notice->showMessage(incomplete, 1000, this);
        m_srcVAT->setFocus();
        return false;
    }
    const InvoiceParty &from = m_doc.publisher;
    if (from.name.trimmed().isEmpty() || from.adres.trimmed().isEmpty() || from.id.trimmed().isEmpty()
        || from.mol.trimmed().isEmpty()) {
        m_notice->showMessage(incomplete, 1000, this);
        // The supplier's fields are read-only here, so the firm's data is opened for filling. The
        // result is still false: the operator starts the recording again with the new data.
        publisherCommand();
        return false;
    }
    return true;
}

// Checks first, writes the document last: each refused check returns with the editor open and the
// document not stored. An empty document or one with total 0 is passed over without a message.
void frmInvoice::recordNew()
{
    InvoiceDocument &doc = m_doc;
    if (doc.lineCount() == 0 || doc.total() == 0)
        return;
    if (doc.total() < 0) {
        Prompt::instance().error(QStringLiteral("Грешка"),
            QStringLiteral("Сумата на фактурата е отрицателна, вероятно сте въвели голяма отстъпка"));
        return;
    }
    if (Prompt::instance().question(QStringLiteral("Съобщение"), QStringLiteral("Желаете ли да приключите фактурата?"))
        != Prompt::Answer::Yes)
        return;
    // A note amends an invoice that was issued.
    if (doc.amendsInvoice() && !referenceAccepted())
        return;
    if (!recipientComplete())
        return;
    takeClientIntoList();
    if (!issuerComplete())
        return;
    // Paid to the account shown, by its id: one bank may hold two of the firm's accounts.
    const PaymentSplit &payment = doc.payment();
    // Example: with the bank box ticked but 0.00 paid by bank, the id becomes 0 and the document
    // is linked to no account.
    if (!(payment.bankTicked() && payment.bank() > 0))
        doc.bankAccountId = 0;

    // record() may change the number in the document. This copy lets the catch below put back the
    // one the operator sees.
    const qlonglong numberShown = doc.number;
    // The date of issue is the day it is recorded, also for an editor opened
    // the evening before.
    doc.setDate(Clock::today());
    bool markKept = true;
    try {
        markKept = InvoiceRecord::record(*m_ctx.db, m_ctx.settings, doc);
    } catch (const StoreError &e) {
        // Nothing was stored: the number stays free and the editor open.
        doc.number = numberShown;
        reportUnexpected(e);
        return;
    }
    if (!markKept)
        Prompt::instance().warning(QStringLiteral("Съобщение"),
            InvoiceNumbering::markNotKeptText(doc.number, m_ctx.settings)
                + QStringLiteral("\rФактурата е записана, а номерът ѝ се пази и в базата данни."));
    // Shown again after storing, because number and date may differ from those the editor opened
    // with.
    m_no->setText(InvoiceNumbering::shown(doc.number));
    m_date->setText(Format::formatDate(doc.date()));
    // From here the document is stored, so reject() must not ask about leaving without recording.
    m_closing = true;
    m_notice->showMessage(QStringLiteral("Фактурата е записана успешно"), 1500, this);
    // The outcome is not looked at: the invoice is recorded whether or not the paper came out, and
    // can be printed again later.
    printDocument(false);
    // The notice outlives the editor: it goes over the window that opened it.
    if (QWidget *owner = parentWidget())
        m_notice->setParent(owner, m_notice->windowFlags());
    // setParent() hides a widget, so the notice has to be shown anew after the move. Left as a
    // child of the editor it would be destroyed with it.
    m_notice->showMessage(
        QStringLiteral("Повторен печат на фактурата можете да направите от справка фактури"), 2500, parentWidget());
    accept();
}

// The recipient is locked in a reprint, so only the issuer's side is checked. issuerComplete()
// also gathers the inputs again, which gives updateReprint() the current state to compare with
// m_opened. A failed store leaves the editor open and prints nothing.
void frmInvoice::printAgain()
{
    if (!issuerComplete())
        return;
    // The document stays as issued; only what the operator changed in this
    // reprint (payment, account, receipt block, place, compiler) is stored.
    try {
        InvoiceRecord::updateReprint(*m_ctx.db, m_headerId, m_opened, m_doc);
    } catch (const StoreError &e) {
        reportUnexpected(e);
        return;
    }
    m_closing = true;
    printDocument(true);
    accept();
}

DocumentOutcome frmInvoice::printDocument(bool reprint)
{
    // Without a print function in the context, the document counts as printed.
    if (!m_ctx.print)
        return DocumentOutcome::Printed;
    return m_ctx.print(m_doc, reprint, this);
}

// Runs when the number is left. Asked with no date, the check serves only to learn whether the
// database has the invoice; the full judgement comes in referenceAccepted().
void frmInvoice::referenceNumberLeft()
{
    if (m_reprint || !m_ctx.db)
        return;
    const NoteReference::Result found = NoteReference::check(*m_ctx.db, m_refNo->text(), {}, Clock::today(), false);
    // An invoice of the database brings its date; any other number leaves the
    // date to the operator.
    const bool stored
        = found.verdict != NoteReference::Verdict::NotFound && found.verdict != NoteReference::Verdict::NumberMissing;
    // Only a date that came from the database is cleared. Example: number 15 is found and brings
    // its date, locked. Changed to 999, which is not found, the date is emptied and unlocked. A
    // date typed then stays when 999 is corrected to 998.
    if (stored)
        m_refDate->setText(Format::formatDate(found.date));
    else if (m_refDateStored)
        m_refDate->clear();
    m_refDateStored = stored;
    m_refDate->setReadOnly(stored);
    updateCommands();
}

bool frmInvoice::referenceAccepted()
{
    using NoteReference::Verdict;
    const QDate noteDate = Clock::today();
    // The last argument says whether the operator has vouched for an invoice issued outside the
    // program. The first call passes false; only after a yes to the question below is the check
    // repeated with true.
    NoteReference::Result result = NoteReference::check(*m_ctx.db, m_refNo->text(), m_doc.amendedDate, noteDate, false);
    if (result.verdict == Verdict::NotFound) {
        if (Prompt::instance().question(QStringLiteral("Съобщение"), NoteReference::outsideQuestion(result.number))
            != Prompt::Answer::Yes) {
            m_refNo->setFocus();
            m_refNo->selectAll();
            return false;
        }
        // The date of an outside invoice has to be typed, so the field is unlocked before the
        // second check, which may ask for it.
        m_refDateStored = false;
        m_refDate->setReadOnly(false);
        updateCommands();
        result = NoteReference::check(*m_ctx.db, m_refNo->text(), m_doc.amendedDate, noteDate, true);
    }
    if (result.verdict != Verdict::Accepted) {
        Prompt::instance().warning(QStringLiteral("Съобщение"), NoteReference::refusalText(result));
        // The date is at fault only for an invoice issued outside the program.
        QLineEdit *atFault = (result.verdict == Verdict::DateMissing
                                 || (result.verdict == Verdict::LaterThanNote && !m_refDate->isReadOnly()))
            ? m_refDate
            : m_refNo;
        atFault->setFocus();
        atFault->selectAll();
        return false;
    }
    // Written to the inputs as well as to the document, because recipientComplete() and
    // issuerComplete() gather the inputs again and would otherwise bring the old number and date
    // back.
    m_refNo->setText(InvoiceNumbering::padded(result.number));
    m_refDate->setText(Format::formatDate(result.date));
    m_doc.amendedNumber = m_refNo->text();
    m_doc.amendedDate = result.date;
    return true;
}

void frmInvoice::popupReferenceCalendar()
{
    if (m_refDate->isReadOnly())
        return;
    QMenu popup(this);
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setObjectName(QStringLiteral("refCalendar"));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    // The typed date's month, else the current one.
    const QDate typed = NoteReference::parseDate(m_refDate->text());
    const QDate shownDate = typed.isValid() ? typed : Clock::today();
    calendar->setSelectedDate(shownDate);
    calendar->setCurrentPage(shownDate.year(), shownDate.month());
    // Set after the selection: QCalendarWidget moves a selected date beyond the maximum back to
    // it, so a typed future date opens on today.
    calendar->setMaximumDate(Clock::today());
    auto *action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    // Both signals are needed: activated also comes from Enter on the keyboard, clicked from a
    // single mouse click. The popup can be captured by reference, since exec() below does not
    // return before it is closed.
    connect(calendar, &QCalendarWidget::activated, &popup, [this, &popup](const QDate &date) {
        m_refDate->setText(Format::formatDate(date));
        popup.close();
    });
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](const QDate &date) {
        m_refDate->setText(Format::formatDate(date));
        popup.close();
    });
    popup.exec(m_refDate->mapToGlobal(QPoint(0, m_refDate->height())));
    m_refDate->setFocus();
}

void frmInvoice::codeLeft()
{
    const InvoiceDocument::CodeLeave leave = InvoiceDocument::leaveCode(m_trgID->text(), m_trgVAT->text());
    // The focus is requested through the event loop, because this runs while the field is still
    // losing it and the move to the next widget would override a direct call.
    if (!leave.accepted) {
        // Back into the code: an invoice's recipient has a code of 9 or 13 digits.
        QTimer::singleShot(0, m_trgID, [edit = m_trgID] { edit->setFocus(); });
        return;
    }
    // The VAT number is rewritten only when leaving the code changes it, so the field is otherwise
    // not disturbed.
    if (leave.vat != m_trgVAT->text())
        m_trgVAT->setText(leave.vat);
}

// Only observes: the event goes on to QDialog and to the field in every case. The visibility test
// leaves out focus changes in a window that is hidden or not yet shown.
bool frmInvoice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving the field is meant, not a menu or another window taking the
        // keyboard for a moment.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        if (watched == m_trgID) {
            // m_closing keeps an unfinished code from pulling the focus back while the window goes
            // away, and a locked code of a reprint is not checked at all.
            if (left && !m_closing && !m_trgID->isReadOnly())
                codeLeft();
        } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Done for whatever reason the focus went, unlike the code check. After the MOL, an
            // empty receiver takes the same name; one already entered is not replaced.
            edit->setText(ClientRules::normalised(edit->text()));
            if (edit == m_trgMOL && m_poluchatel->text().isEmpty())
                m_poluchatel->setText(m_trgMOL->text());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmInvoice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_givenUp) {
        // Shown without a number: it closes at once, without a question.
        m_closing = true;
        // Put off until the window has finished showing. The version of QDialog is called
        // directly, which passes by the steps of reject() below.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    if (m_reprint) {
        m_prn->setFocus();
        if (!m_paperKept)
            m_notice->showMessage(QStringLiteral("Документ от по-ранна версия на програмата: данните на издателя, "
                                                 "мястото, съставителят и получателят са днешните"),
                3000, this);
    } else {
        m_grid->setFocus();
    }
}

// Esc, the exit button and, through closeEvent(), the window's close button all arrive here, and
// each call undoes one layer: first the discount panel, then the open line, then the window. With
// two lines posted and a third open, the first Esc drops the third and the second asks whether to
// leave.
void frmInvoice::reject()
{
    if (m_discount->isVisible())
        return closeDiscount();
    if (m_editing)
        return cancelLine();
    if (m_doc.lineCount() > 0 && !m_closing && !m_reprint) {
        const Prompt::Answer answer = Prompt::instance().question(
            QStringLiteral("Изход"), QStringLiteral("Желаете ли да излезете без запис на данните във фактурата?"));
        if (answer != Prompt::Answer::Yes)
            return;
    }
    // Set before the base call, so that a close event coming while the dialog closes is let
    // through.
    m_closing = true;
    QDialog::reject();
}

void frmInvoice::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The event is refused and the decision left to reject(), which closes the window itself if
    // the operator agrees. Accepting it here would lose the entered lines without a question.
    event->ignore();
    reject();
}
