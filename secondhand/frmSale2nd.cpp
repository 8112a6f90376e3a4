/*
 * Sells one consigned device: takes the price and the buyer's details, has ConsignmentSale check
 * them, stores the sale and prints its contract. The static run() loads the record by its id and
 * opens the window only when that record can be sold. The constructor fills the fields from a
 * private copy of the record, and save() reads them back through typedInput(), so the copy stays
 * as loaded until the sale is stored. A check that stops the sale gives a Step, and both the
 * message and the field to return to follow from it.
 */
#include "secondhand/frmSale2nd.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Prompt.h"
#include "secondhand/AmountSign.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/SaleContract.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

using ConsignmentSale::Step;

// The length limit is set before the text, so a stored text longer than textLength is shown cut to
// that length.
QLineEdit *textField(QWidget *parent, const char *name, const QString &text)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(ConsignmentSale::textLength);
    field->setText(text);
    return field;
}

QGroupBox *group(const QString &title, QWidget *parent, const char *name)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    // Only the heading is bold: a style sheet's font does not pass to the fields.
    box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    return box;
}

QFormLayout *form(QGroupBox *box)
{
    auto *layout = new QFormLayout(box);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(7);
    layout->setContentsMargins(12, 10, 12, 10);
    return layout;
}

} // namespace

// The dispatch built from the program folder serves until setPrintDispatch() replaces it, which
// run() does before it opens the window.
frmSale2nd::frmSale2nd(const ServiceContext &context, const Consignment &record, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_record(record)
    , m_dispatch(context.programFolder)
{
    setObjectName(QStringLiteral("frmSale2nd"));
    setWindowTitle(QStringLiteral("Продажба"));
    setModal(true);

    // The device, for the operator to see what is being sold; nothing here
    // can be edited.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("pnlDevice"));
    // A child widget paints the Window colour of its palette only with this on; without it the
    // yellow below would not show.
    strip->setAutoFillBackground(true);
    QPalette stripColours = strip->palette();
    stripColours.setColor(QPalette::Window, QColor(255, 244, 200));
    stripColours.setColor(QPalette::WindowText, QColor(30, 30, 30));
    strip->setPalette(stripColours);
    strip->setFrameShape(QFrame::StyledPanel);
    m_device = new QLabel(strip);
    m_device->setObjectName(QStringLiteral("lbArt"));
    // The record's text is free text. Left to detect the format itself, the label would render
    // anything that looks like HTML instead of showing it as typed.
    m_device->setTextFormat(Qt::PlainText);
    m_device->setText(record.art + QStringLiteral("   ") + record.serial);
    QFont bold = m_device->font();
    bold.setBold(true);
    // Scaled from the current font rather than fixed: 10 pt becomes 11.5 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_device->setFont(bold);
    QPalette darkRed = m_device->palette();
    darkRed.setColor(QPalette::WindowText, QColor(139, 0, 0));
    m_device->setPalette(darkRed);
    m_note = new QLabel(strip);
    m_note->setObjectName(QStringLiteral("lbArtNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setText(record.artNote);
    m_note->setWordWrap(true);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(12, 8, 12, 8);
    stripLayout->addWidget(m_device);
    stripLayout->addWidget(m_note);

    auto *priceBox = group(QStringLiteral(" Цена за продажба "), this, "gbPrice");
    // A minus can be typed, so that a negative price gets its message.
    auto *price = new MoneyBox(priceBox, true);
    price->setObjectName(QStringLiteral("ePrice"));
    price->setMaximumWidth(160);
    m_price = price;
    m_sign = new AmountSign(m_price, priceBox);
    m_sign->setObjectName(QStringLiteral("lbCurrency"));
    // Needs both the box and the sign, so it can run only after the two are made.
    showPrice();
    auto *priceRow = new QHBoxLayout(priceBox);
    priceRow->setContentsMargins(12, 10, 12, 10);
    priceRow->addWidget(m_price);
    priceRow->addWidget(m_sign);
    priceRow->addStretch(1);

    auto *clientBox = group(QStringLiteral(" Данни за клиента "), this, "gbClient");
    auto *clientForm = form(clientBox);
    m_names = textField(clientBox, "eNames", record.clientNames);
    m_address = textField(clientBox, "eAdres", record.clientAdres);
    m_info = textField(clientBox, "eInfo", record.clientInfo);
    clientForm->addRow(QStringLiteral("Имена"), m_names);
    clientForm->addRow(QStringLiteral("Адрес"), m_address);
    clientForm->addRow(QStringLiteral("Доп.информация - телефони, ЕГН и др."), m_info);

    auto *saleBox = group(QStringLiteral(" Допълнително описание за продажбата "), this, "gbSaleInfo");
    auto *saleLayout = new QVBoxLayout(saleBox);
    saleLayout->setContentsMargins(12, 10, 12, 10);
    m_saleInfo = textField(saleBox, "eSaleInfo", record.saleInfo);
    saleLayout->addWidget(m_saleInfo);

    // The sale contract is always printed: the box stays hidden and checked.
    m_print = new QCheckBox(QStringLiteral("Печат на договор"), this);
    m_print->setObjectName(QStringLiteral("chkPrn"));
    m_print->setChecked(true);
    m_print->hide();

    m_save = new QPushButton(QStringLiteral("OK"), this);
    m_save->setObjectName(QStringLiteral("btnOk"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // With auto-default off this button does not become the default when it gets the focus, so
    // Enter stays with "OK".
    m_cancel->setAutoDefault(false);
    for (QPushButton *button : { m_save, m_cancel })
        button->setMinimumWidth(110);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(strip);
    layout->addWidget(priceBox);
    layout->addWidget(clientBox);
    layout->addWidget(saleBox);
    layout->addLayout(buttons);
    // At least 560 wide, while the height is what the layout asks for: a hint of 480 is widened to
    // 560, one of 600 stays 600.
    resize(qMax(sizeHint().width(), 560), sizeHint().height());

    QWidget *order[] = { m_price, m_names, m_address, m_info, m_saleInfo, m_save, m_cancel };
    // Links each field to the one before it, hence the start at 1. A new field joins the Tab order
    // by its place in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, &frmSale2nd::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmSale2nd::reject);

    TextInputFilter::attachAll(this);
    m_price->setFocus(Qt::OtherFocusReason);
}

// The window gets its own copy of the record and of the dispatch. The answer comes from isSold(),
// which turns true only after the sale is stored.
bool frmSale2nd::run(const ServiceContext &context, qlonglong id, PrintDispatch &dispatch, QWidget *parent)
{
    const std::optional<Consignment> record = Consignment::load(*context.db, id);
    if (!record || !ConsignmentState::canSell(*record))
        return false;
    frmSale2nd sale(context, *record, parent);
    sale.setPrintDispatch(dispatch);
    sale.exec();
    return sale.isSold();
}

// The box and the sign are set from the same figure, so the amount and the currency beside it
// agree.
void frmSale2nd::showPrice()
{
    const ConsignmentMoney::Figure price
        = ConsignmentMoney::of(m_record, ConsignmentMoney::Amount::Sale, m_typed.shown());
    m_price->setValue(price.value);
    m_sign->setFigure(m_typed.shown(), price);
}

bool frmSale2nd::currencyChanged()
{
    const Currency now = Currency::today();
    if (!m_typed.changedBy(now))
        return false;
    // Converted before moveTo(), while m_typed still holds the old currency, and before
    // showPrice() overwrites the box.
    const double typed = m_typed.carried(m_price->value(), now);
    m_typed.moveTo(now);
    // Brings the sign into the new currency but also puts the record's price into the box, so the
    // operator's own converted price is written back right after it.
    showPrice();
    m_price->setValue(typed);
    Prompt::instance().information(TypedCurrency::caption, TypedCurrency::message(now, m_save->text()));
    m_price->selectAll();
    m_price->setFocus(Qt::OtherFocusReason);
    return true;
}

// The price is in the currency the window shows, which is why save() passes m_typed.shown() to the
// checks with it. The texts are taken untrimmed.
ConsignmentSale::Input frmSale2nd::typedInput() const
{
    ConsignmentSale::Input in;
    in.price = m_price->value();
    in.clientNames = m_names->text();
    in.clientAdres = m_address->text();
    in.clientInfo = m_info->text();
    in.saleInfo = m_saleInfo->text();
    return in;
}

// Both price steps lead to the one price box. Step::None has no field and gives null.
QWidget *frmSale2nd::fieldOf(Step step) const
{
    switch (step) {
    case Step::NegativePrice:
    case Step::BelowPayout:
        return m_price;
    case Step::ClientNames:
        return m_names;
    case Step::ClientAdres:
        return m_address;
    case Step::None:
        break;
    }
    return nullptr;
}

void frmSale2nd::save()
{
    if (!MoneyBox::checkAll(this))
        return;
    // A price still being typed counts as typed.
    m_price->interpretText();
    if (currencyChanged())
        return;
    const ConsignmentSale::Input in = typedInput();
    // The first pass runs with the low price not yet confirmed, so a price under the payout comes
    // back as BelowPayout and is asked about rather than refused.
    Step step = ConsignmentSale::firstStop(in, m_record, false, m_typed.shown());
    if (step == Step::BelowPayout) {
        if (Prompt::instance().question(
                ConsignmentSale::questionCaption, ConsignmentSale::belowPayoutText, Prompt::Answer::No)
            != Prompt::Answer::Yes) {
            m_price->selectAll();
            m_price->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The low price is now confirmed. The checks run again because the first pass stopped at
        // the price and said nothing about the buyer's names and address.
        step = ConsignmentSale::firstStop(in, m_record, true, m_typed.shown());
    }
    // The buyer's fields that were reached show their text as it is stored.
    if (step == Step::None || step >= Step::ClientNames)
        m_names->setText(in.clientNames.trimmed());
    // Relies on the order of the Step values. A stop at ClientNames tidies only the names, a stop
    // at ClientAdres tidies both fields, and a negative price leaves both as typed.
    if (step == Step::None || step > Step::ClientNames)
        m_address->setText(in.clientAdres.trimmed());
    if (step != Step::None) {
        Prompt::instance().error(ConsignmentSale::errorCaption, ConsignmentSale::messageOf(step));
        // Not null here, since Step::None has been ruled out. A step added to ConsignmentSale
        // needs its case in fieldOf(), because the pointer is used without a test.
        QWidget *field = fieldOf(step);
        field->setFocus(Qt::OtherFocusReason);
        // The price box is a spin box, not a QLineEdit, so for it the cast gives null and its own
        // selectAll() is used.
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->selectAll();
        else
            m_price->selectAll();
        return;
    }

    // The sold record is built aside, and m_record and m_sold change only after store() has
    // returned.
    const Consignment sold = ConsignmentSale::sold(m_record, in, Clock::today());
    ConsignmentSale::store(*m_context.db, sold);
    m_record = sold;
    m_sold = true;
    // Stored first: a print that fails or is cancelled leaves the sale.
    if (m_print->isChecked()) {
        // Read back from the database, so that the contract is printed from what was stored and
        // not from the window's copy.
        if (const std::optional<Consignment> stored = Consignment::load(*m_context.db, m_record.id))
            SaleContract::print(*stored, m_context, m_dispatch);
    }
    accept();
}
