/*
 * Takes in a device from a seller: collects the fields, has them checked, stores the record and
 * prints the contract if asked. Each fresh showing starts an empty intake through prepare(), and
 * save() carries the typed data through ConsignmentIntake's check, record and store steps before
 * it prints. A failed check leads back to the field at fault with the window still open. The id of
 * the stored record links the parts: it is 0 until save() succeeds, the contract is loaded by it,
 * and run() returns it. The print choice lives in the session, so it outlasts the window.
 */
#include "secondhand/frmGet.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Prompt.h"
#include "secondhand/ConsignmentContract.h"
#include "secondhand/ConsignmentSession.h"
#include "service/Catalogue.h"
#include "service/CatalogueFields.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace {

using ConsignmentIntake::Field;

QLineEdit *textField(QWidget *parent, const char *name, int maxLength)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    return field;
}

// ЕГН and identity card: a key other than a digit is simply not taken, and a
// pasted text with anything else in it is refused whole.
QLineEdit *digitsField(QWidget *parent, const char *name, int length)
{
    QLineEdit *field = textField(parent, name, length);
    // The pattern matches empty text too, so it limits the kind of characters and not their
    // number. The longest length comes from textField(); a missing or short number is not stopped
    // here.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setMaximumWidth(160);
    return field;
}

// The box becomes the parent of the fields placed in it, so it has to exist before they are made.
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
    layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(7);
    layout->setContentsMargins(12, 10, 12, 10);
    return layout;
}

// The label takes its parent from the field it belongs to, so the field must already have been
// created inside its group.
QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The stretch after the last widget takes up the spare width and keeps the widgets together at
    // the left, each near its own size.
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

// The box is handed out as its base class, since reading, setting and selecting the figure is all
// the window does with it. The MoneyBox checks are run over the whole window in save().
QDoubleSpinBox *moneyField(QWidget *parent, const char *name)
{
    auto *box = new MoneyBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(160);
    return box;
}

} // namespace

// Builds the window only; the values of an intake are set by prepare() when it is shown. The
// context must hold an open database, which is dereferenced here, and the session has to outlive
// the window, as the print box writes to it.
frmGet::frmGet(const ServiceContext &context, ConsignmentSession &session, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_session(session)
    , m_dispatch(context.programFolder)
{
    setObjectName(QStringLiteral("frmGet"));
    setWindowTitle(QStringLiteral("Приемане на уред"));
    setModal(true);

    m_dogNo = textField(this, "eDogNo", 10);
    m_dogNo->setReadOnly(true);
    // Read-only and out of the Tab order: the number is the program's to give.
    m_dogNo->setFocusPolicy(Qt::ClickFocus);
    m_dogNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_dogNo->setFixedWidth(90);
    QFont numberFont = m_dogNo->font();
    numberFont.setBold(true);
    m_dogNo->setFont(numberFont);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(caption(QStringLiteral("Номер на договор"), m_dogNo));
    heading->addWidget(m_dogNo);
    heading->addStretch(1);

    auto *deviceBox = group(QStringLiteral(" Данни на уреда "), this, "gbDevice");
    auto *deviceForm = form(deviceBox);
    m_brand = CatalogueFields::makeBrandBox(deviceBox);
    m_model = CatalogueFields::makeModelBox(deviceBox);
    m_brand->setMinimumWidth(170);
    m_model->setMinimumWidth(210);
    m_catalogue = new CatalogueFields(Catalogue(*context.db), m_brand, m_model, this);
    m_serial = textField(deviceBox, "eSerial", ConsignmentIntake::serialLength);
    m_serial->setMaximumWidth(260);
    m_note = textField(deviceBox, "eNote", ConsignmentIntake::noteLength);
    deviceForm->addRow(caption(QStringLiteral("Марка"), m_brand),
        row({ m_brand, caption(QStringLiteral("Модел"), m_model), m_model }));
    deviceForm->addRow(caption(QStringLiteral("Сериен номер"), m_serial), m_serial);
    // This caption and the field below it each take a whole row. Being spanning rows, they have no
    // item in the label column, so the long caption does not widen it for the other rows.
    deviceForm->addRow(caption(QStringLiteral("Допълнително описание (напр. аксесоари, дефекти и др.)"), m_note));
    deviceForm->addRow(m_note);

    auto *priceBox = group(QStringLiteral(" Цени, обявени от продавача "), this, "gbPrices");
    auto *priceForm = form(priceBox);
    m_salePrice = moneyField(priceBox, "eSalePrice");
    m_dlvPrice = moneyField(priceBox, "eDlvPrice");
    m_payed = new QCheckBox(QStringLiteral("Незабавно изплащане"), priceBox);
    m_payed->setObjectName(QStringLiteral("chkPayed"));
    m_saleSign = new QLabel(priceBox);
    m_saleSign->setObjectName(QStringLiteral("lbSaleCurrency"));
    m_dlvSign = new QLabel(priceBox);
    m_dlvSign->setObjectName(QStringLiteral("lbDlvCurrency"));
    // Both sign labels must exist by now, as showCurrency() writes to them. The call also gives
    // them text before the window's size is worked out.
    showCurrency();
    priceForm->addRow(caption(QStringLiteral("Цена на продажба"), m_salePrice), row({ m_salePrice, m_saleSign }));
    priceForm->addRow(caption(QStringLiteral("Цена изплащане"), m_dlvPrice), row({ m_dlvPrice, m_dlvSign, m_payed }));

    auto *sellerBox = group(QStringLiteral(" Данни за продавача "), this, "gbSeller");
    auto *sellerForm = form(sellerBox);
    m_names = textField(sellerBox, "eNames", ConsignmentIntake::namesLength);
    // The window watches this field so that eventFilter() can put the names in order when the
    // cursor leaves it.
    m_names->installEventFilter(this);
    m_address = textField(sellerBox, "eAdres", ConsignmentIntake::addressLength);
    m_egn = digitsField(sellerBox, "eEGN", ConsignmentIntake::egnLength);
    m_idCard = digitsField(sellerBox, "eLK", ConsignmentIntake::idCardLength);
    sellerForm->addRow(caption(QStringLiteral("Имена"), m_names), m_names);
    sellerForm->addRow(caption(QStringLiteral("Адрес"), m_address), m_address);
    sellerForm->addRow(caption(QStringLiteral("ЕГН"), m_egn), row({ m_egn }));
    sellerForm->addRow(caption(QStringLiteral("Лична карта"), m_idCard), row({ m_idCard }));

    m_print = new QCheckBox(QStringLiteral("Печат на договор"), this);
    m_print->setObjectName(QStringLiteral("chkPrn"));
    // The choice is noted at each toggle and not on "Запис", so an intake that is cancelled also
    // passes it on to the next one.
    connect(m_print, &QCheckBox::toggled, this, [this](bool checked) { m_session.printContract = checked; });
    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnOk"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    for (QPushButton *button : { m_save, m_cancel })
        button->setMinimumWidth(110);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    // The label column of every group as wide as the widest, so the fields line up.
    int labelWidth = 0;
    // Two passes are needed: the first finds the widest label over all three groups, the second
    // gives that width to each. With widest labels of 90, 130 and 70 in the groups, every label
    // column becomes 130 wide.
    for (QFormLayout *f : { deviceForm, priceForm, sellerForm }) {
        for (int r = 0; r < f->rowCount(); ++r) {
            if (QLayoutItem *item = f->itemAt(r, QFormLayout::LabelRole))
                labelWidth = qMax(labelWidth, item->widget()->sizeHint().width());
        }
    }
    for (QFormLayout *f : { deviceForm, priceForm, sellerForm }) {
        for (int r = 0; r < f->rowCount(); ++r) {
            if (QLayoutItem *item = f->itemAt(r, QFormLayout::LabelRole))
                item->widget()->setMinimumWidth(labelWidth);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addWidget(deviceBox);
    layout->addWidget(priceBox);
    layout->addWidget(sellerBox);
    layout->addLayout(buttons);
    resize(qMax(sizeHint().width(), 640), sizeHint().height());

    // The Tab order is chained pair by pair from this list, so a new field needs only its place
    // here. Without it the order would follow the creation of the widgets, where the payment box
    // comes after both prices but the sign labels and buttons are made in between.
    QWidget *order[] = { m_brand, m_model, m_serial, m_note, m_salePrice, m_dlvPrice, m_payed, m_names, m_address,
        m_egn, m_idCard, m_print, m_save, m_cancel };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, &frmGet::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmGet::reject);

    // After the catalogue fields and the digit fields, whose rules stay.
    TextInputFilter::attachAll(this);
    // Setting the box fires the toggle handler at most with the value the session already holds,
    // so the session is not changed by this.
    m_print->setChecked(m_session.printContract);
}

// The window lives on the stack for one intake. exec() returns only after save() has finished, its
// printing included, so the id is final when it is read; a cancelled intake gives the 0 set by
// prepare().
qlonglong frmGet::run(
    const ServiceContext &context, ConsignmentSession &session, PrintDispatch &dispatch, QWidget *parent)
{
    frmGet intake(context, session, parent);
    // The caller's dispatch has to be in place before exec(), because the contract is printed from
    // within it.
    intake.setPrintDispatch(dispatch);
    intake.exec();
    return intake.storedId();
}

void frmGet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Coming back from the task bar is no new intake.
    if (!event->spontaneous())
        prepare();
}

// The labels follow m_typed, so this has to be called after each change of it, or the signs would
// name another currency than the figures are in.
void frmGet::showCurrency()
{
    for (QLabel *sign : { m_saleSign, m_dlvSign })
        sign->setText(m_typed.shown().sign());
}

bool frmGet::currencyChanged()
{
    const Currency now = Currency::today();
    if (!m_typed.changedBy(now))
        return false;
    // Both prices are converted from the old currency, so moveTo() must wait until after the loop.
    // Typed prices of 200.00 and 100.00 leva become 102.26 and 51.13 euro; the other fields keep
    // what was typed.
    for (QDoubleSpinBox *price : { m_salePrice, m_dlvPrice })
        price->setValue(m_typed.carried(price->value(), now));
    m_typed.moveTo(now);
    showCurrency();
    Prompt::instance().information(TypedCurrency::caption, TypedCurrency::message(now, m_save->text()));
    m_salePrice->setFocus(Qt::OtherFocusReason);
    m_salePrice->selectAll();
    // The caller stops on true, and nothing is stored until the operator has seen the new figures
    // and pressed the button again.
    return true;
}

void frmGet::prepare()
{
    // Clearing the id first means that an intake left without saving reports 0, even when the same
    // window stored a record before.
    m_storedId = 0;
    m_typed = TypedCurrency(Currency::today());
    showCurrency();
    // The number is looked up anew for each intake and shown for information; after the store it
    // is replaced by the one in the record.
    m_dogNo->setText(QString::number(Consignments::nextContractNumber(*m_context.db)));
    m_salePrice->setValue(0);
    m_dlvPrice->setValue(0);
    m_payed->setChecked(false);
    for (QLineEdit *field : { m_serial, m_note, m_names, m_address, m_egn, m_idCard })
        field->clear();
    m_print->setChecked(m_session.printContract);
    m_catalogue->reset();
    m_brand->setFocus(Qt::OtherFocusReason);
}

bool frmGet::eventFilter(QObject *watched, QEvent *event)
{
    // Only the text is changed here. The event is still passed on, as the field needs it to finish
    // losing the focus.
    if (watched == m_names && event->type() == QEvent::FocusOut)
        m_names->setText(ConsignmentIntake::normaliseNames(m_names->text()));
    return QDialog::eventFilter(watched, event);
}

// Gathers the fields as they stand, prices as numbers and texts untrimmed; judging and tidying
// them is left to ConsignmentIntake. A contract number that is not a number is read as 0.
ConsignmentIntake::Input frmGet::typedInput() const
{
    ConsignmentIntake::Input in;
    in.dogNo = m_dogNo->text().toLongLong();
    in.brand = m_catalogue->brand();
    in.model = m_catalogue->model();
    in.serial = m_serial->text();
    in.note = m_note->text();
    in.salePrice = m_salePrice->value();
    in.dlvPrice = m_dlvPrice->value();
    in.payNow = m_payed->isChecked();
    in.names = m_names->text();
    in.address = m_address->text();
    in.egn = m_egn->text();
    in.idCard = m_idCard->text();
    return in;
}

// Leads from a failed check to the widget to go back to. Field::None gives a null pointer, so the
// caller has to rule it out before using the result.
QWidget *frmGet::fieldOf(Field field) const
{
    switch (field) {
    case Field::ContractNumber:
        return m_dogNo;
    case Field::Brand:
        return m_brand;
    case Field::Model:
        return m_model;
    case Field::Serial:
        return m_serial;
    case Field::PayoutPrice:
        return m_dlvPrice;
    case Field::SalePrice:
        return m_salePrice;
    case Field::Names:
        return m_names;
    case Field::Address:
        return m_address;
    case Field::Egn:
        return m_egn;
    case Field::IdCard:
        return m_idCard;
    case Field::None:
        break;
    }
    return nullptr;
}

void frmGet::save()
{
    // The amounts and the currency come first: until they are settled, the catalogue checks and
    // the rest of the input are left alone.
    if (!MoneyBox::checkAll(this))
        return;
    if (currencyChanged())
        return;
    // Leaving the field being edited runs its own checks first: a brand or a
    // model to add to the catalogue, the names put in order.
    m_save->setFocus(Qt::OtherFocusReason);
    // The input is read only after these two calls, so what is checked and stored is what they
    // leave in the fields.
    m_catalogue->checkBrand();
    m_catalogue->checkModel();

    const ConsignmentIntake::Input in = typedInput();
    // The verdict names one field, and the comparisons below depend on the order of Field: a value
    // beyond Names means that the names have passed. With a verdict of Egn both names and address
    // are tidied on screen, with Names only the names, with Brand neither. The input already read
    // is not affected.
    const ConsignmentIntake::Verdict verdict = ConsignmentIntake::check(in);
    // The checks that were reached show their text as it would be stored.
    if (verdict.field == Field::None || verdict.field >= Field::Names)
        m_names->setText(ConsignmentIntake::normaliseNames(in.names));
    if (verdict.field == Field::None || verdict.field > Field::Names)
        m_address->setText(in.address.trimmed());

    if (verdict.field != Field::None) {
        // A verdict may come without a message; then the cursor just moves to the field.
        if (!verdict.message.isEmpty())
            Prompt::instance().error(ConsignmentIntake::errorCaption, verdict.message);
        QWidget *field = fieldOf(verdict.field);
        // The pointer is not null here, since fieldOf() returns a widget for each field but None,
        // and that case is excluded above.
        field->setFocus(Qt::OtherFocusReason);
        // The number and the prices are selected, to be typed over; the
        // other fields keep the cursor for a mend.
        if (verdict.field == Field::ContractNumber)
            m_dogNo->selectAll();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            spin->selectAll();
        return;
    }

    // The record is built from the input that was checked and not from the widgets again. Its day
    // of intake is taken from Clock at the moment of saving, not when the window was opened.
    Consignment record = ConsignmentIntake::record(in, Clock::today());
    m_storedId = ConsignmentIntake::store(*m_context.db, record);
    // The number is taken from the record after the store, so the field shows the one the record
    // carries.
    m_dogNo->setText(QString::number(record.dogNo));
    // Listeners get the new id before the window closes and before the print, which can keep the
    // operator busy for a while.
    emit consignmentStored(m_storedId);
    accept();
    // Stored first: a print that fails or is cancelled leaves the record.
    if (m_print->isChecked())
        printContract();
}

void frmGet::printContract()
{
    // What the seller signs is what the table holds, cut to its widths and all.
    if (const std::optional<Consignment> stored = Consignment::load(*m_context.db, m_storedId))
        ConsignmentContract::print(*stored, m_context, m_dispatch);
}
