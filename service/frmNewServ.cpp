#include "service/frmNewServ.h"

#include "service/EarlierClientsCache.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "common/Text.h"
#include "service/Catalogue.h"
#include "service/CatalogueFields.h"
#include "service/ClientBox.h"
#include "service/EarlierClientsModel.h"
#include "service/IntakeRules.h"
#include "service/OrderMoney.h"
#include "service/ServiceOrder.h"
#include "service/ServiceRecord.h"
#include "widgets/DateField.h"
#include "widgets/MoneyBox.h"
#include "widgets/TextInputFilter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The limit also holds for text set by code: a longer one, such as a phone list from an earlier
// order, is cut off at it.
QLineEdit *textField(QWidget *parent, const char *name, int maxLength)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    return field;
}

// `buddy` must have its parent already, as the label is put into the same one.
QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

QDateEdit *dateField(QWidget *parent, const char *name)
{
    auto *date = new DateField(QString::fromLatin1(name), DateField::Calendar::None, parent);
    date->setLocale(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    date->setMinimumWidth(120);
    return date;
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

// The label column of every group as wide as the widest one, so the fields
// of the three groups line up.
void alignLabels(const QList<QLabel *> &labels)
{
    int width = 0;
    for (const QLabel *label : labels)
        width = qMax(width, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setMinimumWidth(width);
}

// The zero margins let a nested row line up with the fields that stand in the form directly; the
// stretch at the end keeps the widgets at the left instead of spreading them.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, bool stretch = true)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    if (stretch)
        layout->addStretch(1);
    return layout;
}

} // namespace

frmNewServ::frmNewServ(const ServiceContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_dispatch(context.programFolder)
{
    setObjectName(QStringLiteral("frmNewServ"));
    setWindowTitle(QStringLiteral("Нова сервизна поръчка"));
    setModal(true);

    // The order's number and date.
    m_number = textField(this, "eNomer", 10);
    m_number->setReadOnly(true);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_number->setFixedWidth(90);
    QFont numberFont = m_number->font();
    numberFont.setBold(true);
    m_number->setFont(numberFont);
    m_date = dateField(this, "getDate");
    m_date->setReadOnly(true);
    m_date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_date->setFixedWidth(110);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(caption(QStringLiteral("Номер и дата на поръчката"), m_number));
    heading->addWidget(m_number);
    heading->addWidget(m_date);
    heading->addStretch(1);

    // The client.
    auto *clientBox = new QGroupBox(QStringLiteral("Клиент"), this);
    clientBox->setObjectName(QStringLiteral("gbClient"));
    auto *clientForm = form(clientBox);
    auto *name = new ClientBox(clientBox);
    name->setObjectName(QStringLiteral("eClName"));
    m_name = name;
    m_clients = new EarlierClientsModel(this);
    m_name->setModel(m_clients);
    // Sized by a number of characters, not by measuring every earlier
    // client's name at the first show.
    m_name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_name->setMinimumContentsLength(30);
    m_name->setModelColumn(EarlierClients::Name);
    m_name->installEventFilter(this);
    m_address = textField(clientBox, "eClAdres", 60);
    m_phone = textField(clientBox, "eClPhone", 30);
    m_phone->setMaximumWidth(260);
    QLabel *nameLabel = caption(QStringLiteral("Име на клиента"), m_name);
    QLabel *addressLabel = caption(QStringLiteral("Адрес на клиента"), m_address);
    // The first letters are the Latin T and A; the captions are shown so.
    QLabel *phoneLabel = caption(QStringLiteral("Tелефон на клиента"), m_phone);
    clientForm->addRow(nameLabel, m_name);
    clientForm->addRow(addressLabel, m_address);
    clientForm->addRow(phoneLabel, m_phone);

    // The device.
    auto *deviceBox = new QGroupBox(QStringLiteral("Уред"), this);
    deviceBox->setObjectName(QStringLiteral("gbDevice"));
    auto *deviceForm = form(deviceBox);
    m_brand = CatalogueFields::makeBrandBox(deviceBox);
    m_model = CatalogueFields::makeModelBox(deviceBox);
    m_brand->setMinimumWidth(170);
    m_model->setMinimumWidth(210);
    m_catalogue = new CatalogueFields(Catalogue(*context.db), m_brand, m_model, this);
    m_serial = textField(deviceBox, "eSerial", 30);
    m_serial->setMaximumWidth(260);
    m_accessories = textField(deviceBox, "eAks", 60);
    m_defect = textField(deviceBox, "eDefect", 120);
    m_note = textField(deviceBox, "eNote", 120);
    QLabel *brandLabel = caption(QStringLiteral("Марка"), m_brand);
    QLabel *serialLabel = caption(QStringLiteral("Сериен номер"), m_serial);
    QLabel *accessoriesLabel = caption(QStringLiteral("Aксесоари"), m_accessories);
    deviceForm->addRow(brandLabel, row({ m_brand, caption(QStringLiteral("Модел"), m_model), m_model }));
    deviceForm->addRow(serialLabel, m_serial);
    deviceForm->addRow(accessoriesLabel, m_accessories);
    // The two long captions sit above their fields, which take the full width.
    deviceForm->addRow(caption(QStringLiteral("Описание на дефекта според клиента"), m_defect));
    deviceForm->addRow(m_defect);
    deviceForm->addRow(caption(QStringLiteral("Забележка (напр. какъв уред е даден за временно ползване)"), m_note));
    deviceForm->addRow(m_note);

    // Who repairs it, for how much, and when it is expected back.
    auto *serviceBox = new QGroupBox(QStringLiteral("Сервиз"), this);
    serviceBox->setObjectName(QStringLiteral("gbService"));
    auto *serviceForm = form(serviceBox);
    m_service = new QComboBox(serviceBox);
    m_service->setObjectName(QStringLiteral("cmbServ"));
    m_service->setMaxVisibleItems(12);
    m_service->setMinimumWidth(280);
    m_services = new QToolButton(serviceBox);
    m_services->setObjectName(QStringLiteral("BitBtn5"));
    m_services->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_services->setToolTip(QStringLiteral("Сервизи"));
    m_services->setAutoRaise(false);
    auto *price = new MoneyBox(serviceBox);
    price->setObjectName(QStringLiteral("eSuma"));
    price->setMinimumWidth(140);
    m_price = price;
    auto *currency = new QLabel(Currency::today().sign(), serviceBox);
    currency->setObjectName(QStringLiteral("lbCurrency"));
    m_currency = currency;
    m_backDate = dateField(serviceBox, "backDate");
    m_backDate->setCalendarPopup(true);
    // A date typed section by section passes through days in the past on its
    // way ("1" of "17"), so a typed one is judged when the field is left.
    auto notBeforeToday = [this] {
        if (m_backDate->date() < Clock::today())
            m_backDate->setDate(Clock::today());
    };
    connect(m_backDate, &QDateEdit::dateChanged, this, [this, notBeforeToday] {
        if (!m_backDate->hasFocus())
            notBeforeToday();
    });
    connect(m_backDate, &QDateEdit::editingFinished, this, notBeforeToday);
    QLabel *serviceLabel = caption(QStringLiteral("Избор на сервиз"), m_service);
    QLabel *priceLabel = caption(QStringLiteral("Очаквана стойност на поръчката"), m_price);
    QLabel *backLabel = caption(QStringLiteral("Очаквана дата на връщане"), m_backDate);
    serviceForm->addRow(serviceLabel, row({ m_service, m_services }));
    serviceForm->addRow(priceLabel, row({ m_price, currency }));
    serviceForm->addRow(backLabel, row({ m_backDate }));

    // The calendar has no way back to today of its own.
    QCalendarWidget *calendar = m_backDate->calendarWidget();
    calendar->setGridVisible(true);
    if (auto *calendarLayout = qobject_cast<QBoxLayout *>(calendar->layout())) {
        auto *today = new QPushButton(QStringLiteral("Днес"), calendar);
        today->setObjectName(QStringLiteral("btnToday"));
        today->setAutoDefault(false);
        calendarLayout->addWidget(today);
        connect(today, &QPushButton::clicked, this, [this, calendar] {
            m_backDate->setDate(Clock::today());
            calendar->window()->hide();
        });
    }

    alignLabels({ nameLabel, addressLabel, phoneLabel, brandLabel, serialLabel, accessoriesLabel, serviceLabel,
        priceLabel, backLabel });

    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    QFont bold = m_save->font();
    bold.setBold(true);
    m_save->setFont(bold);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in a field, or in the client list, must not store an order.
    for (QPushButton *button : { m_save, m_cancel }) {
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addWidget(clientBox);
    layout->addWidget(deviceBox);
    layout->addWidget(serviceBox);
    layout->addLayout(buttons);
    resize(qMax(sizeHint().width(), 720), sizeHint().height());

    QWidget *order[] = { m_number, m_date, m_name, m_address, m_phone, m_brand, m_model, m_serial, m_accessories,
        m_defect, m_note, m_service, m_services, m_price, m_backDate, m_save, m_cancel };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // A price typed anew is no longer the leva one converted.
    connect(m_price, &QDoubleSpinBox::valueChanged, this, [this] { m_priceLeva.reset(); });
    connect(m_save, &QPushButton::clicked, this, &frmNewServ::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmNewServ::reject);
    connect(m_services, &QToolButton::clicked, this, &frmNewServ::openServices);

    // After the catalogue fields, whose brand keeps its capitals rule.
    TextInputFilter::attachAll(this);
}

void frmNewServ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Coming back from the task bar is no new order.
    if (!event->spontaneous())
        prepare();
}

// The counterpart of showEvent: minimising keeps the list of clients, while a hide by the program
// empties it until prepare loads it again.
void frmNewServ::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_clients->clear();
}

void frmNewServ::prepare()
{
    loadClients();
    m_name->setCurrentIndex(-1);
    m_name->clearEditText();
    for (QLineEdit *field : { m_address, m_serial, m_defect, m_note, m_accessories })
        field->clear();
    m_phone->setText(QStringLiteral("-"));
    m_price->setValue(0);
    const QDate today = Clock::today();
    m_date->setDate(today);
    // The estimate is in the money of the day the order is taken.
    m_typedIn = Currency::ofDate(today);
    m_priceLeva.reset();
    m_currency->setText(m_typedIn.sign());
    m_backDate->setDate(today.addDays(2));
    m_number->setText(QString::number(ServiceOrders::nextNumber(*m_context.db)));
    m_catalogue->reset();
    loadServices();
    m_name->setFocus(Qt::OtherFocusReason);
}

void frmNewServ::loadClients()
{
    if (m_context.earlierClients)
        m_clients->setClients(m_context.earlierClients->get(*m_context.db));
    else
        m_clients->setClients(std::make_shared<const EarlierClients>(EarlierClients::load(*m_context.db)));
    static_cast<ClientBox *>(m_name)->fitColumns();
}

void frmNewServ::loadServices()
{
    m_service->clear();
    for (const IntakeRules::ServiceChoice &choice : IntakeRules::serviceChoices(ServiceRecord::all(*m_context.db)))
        m_service->addItem(choice.text, choice.id);
    m_service->setCurrentIndex(0);
}

void frmNewServ::openServices()
{
    if (m_context.openServices)
        m_context.openServices();
    loadServices();
    m_service->setFocus(Qt::OtherFocusReason);
}

std::optional<EarlierClients::Known> frmNewServ::knownClient() const
{
    const QString typed = m_name->currentText().simplified();
    if (typed.isEmpty())
        return std::nullopt;
    // The row picked in the list, as long as the name was not typed over since.
    const int picked = m_name->currentIndex();
    const EarlierClients &clients = m_clients->clients();
    if (picked >= 0 && picked < clients.size()
        && QString::compare(m_name->itemText(picked).simplified(), typed, Qt::CaseInsensitive) == 0)
        return EarlierClients::Known { clients.text(picked, EarlierClients::Address),
            clients.text(picked, EarlierClients::Phones) };
    return clients.find(typed);
}

void frmNewServ::leaveName()
{
    if (const std::optional<EarlierClients::Known> known = knownClient()) {
        if (!known->address.isEmpty())
            m_address->setText(known->address);
        if (!known->phones.isEmpty())
            m_phone->setText(known->phones);
    }
    m_name->setEditText(Text::capitalizeWords(m_name->currentText()));
}

bool frmNewServ::eventFilter(QObject *watched, QEvent *event)
{
    // Dropping the list down is not leaving the field.
    if (watched == m_name && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        leaveName();
    return QDialog::eventFilter(watched, event);
}

NewOrder frmNewServ::typedOrder() const
{
    NewOrder order;
    order.clientNames = m_name->currentText();
    order.clientAdres = m_address->text();
    order.clientPhones = m_phone->text();
    order.marka = m_catalogue->brand();
    order.model = m_catalogue->model();
    order.serial = m_serial->text();
    order.aks = m_accessories->text();
    order.defect = m_defect->text();
    order.porNote = m_note->text();
    order.suma = m_price->value();
    order.idService = m_service->currentIndex() > 0 ? m_service->currentData().toLongLong() : 0;
    order.typedIn = m_typedIn;
    return order;
}

// Returns the field to go back to, or null when nothing is missing. With Serial missing, for
// instance, name, address, phone and serial are trimmed and the serial field is returned, while
// defect, note and accessories stay untouched.
QWidget *frmNewServ::trimChecked(IntakeRules::Field missing)
{
    using Field = IntakeRules::Field;
    // The checks go field by field, each one showing its text trimmed, and
    // stop at the first one missing; the fields after it keep what was typed.
    m_name->setEditText(m_name->currentText().trimmed());
    if (missing == Field::ClientName)
        return m_name;
    // Note and accessories are optional and so marked None; standing last, they are trimmed only
    // when no required field stopped the loop. Device has no line edit, and the brand box answers
    // for it.
    const std::pair<Field, QLineEdit *> checked[] = { { Field::ClientAddress, m_address },
        { Field::ClientPhone, m_phone }, { Field::Device, nullptr }, { Field::Serial, m_serial },
        { Field::Defect, m_defect }, { Field::None, m_note }, { Field::None, m_accessories } };
    for (const auto &[field, edit] : checked) {
        // The brand and the model keep their text: the catalogue fields judge it.
        if (edit)
            edit->setText(edit->text().trimmed());
        // Without the first test, an order with nothing missing would match the None of the note
        // and be sent back there.
        if (field != Field::None && field == missing)
            return edit ? static_cast<QWidget *>(edit) : m_brand;
    }
    return nullptr;
}

ServiceCard::Fields frmNewServ::cardFields() const
{
    ServiceCard::Fields card;
    card.number = m_number->text();
    card.taken = m_date->date();
    card.date = m_date->text();
    card.device = IntakeRules::deviceText(m_catalogue->brand(), m_catalogue->model());
    card.serial = m_serial->text();
    card.accessories = m_accessories->text();
    card.defect = m_defect->text();
    card.notes = m_note->text();
    card.clientName = m_name->currentText();
    card.clientAddress = m_address->text();
    card.clientPhone = m_phone->text();
    card.backDate = Format::formatDate(m_backDate->date());
    card.price = m_price->value();
    card.priceLeva = m_priceLeva;
    return card;
}

void frmNewServ::save()
{
    if (!MoneyBox::checkAll(this))
        return;
    // Leaving the field being edited runs its own checks first: the client's
    // details, a brand or model to add to the catalogue.
    m_save->setFocus(Qt::OtherFocusReason);
    // A device put in without passing through its fields is looked up all the
    // same; one already checked is not asked about again.
    m_catalogue->checkBrand();
    m_catalogue->checkModel();

    if (QWidget *missing = trimChecked(IntakeRules::firstMissing(typedOrder()))) {
        missing->setFocus(Qt::OtherFocusReason);
        return;
    }

    m_number->setText(QString::number(ServiceOrders::nextNumber(*m_context.db)));

    const NewOrder order = typedOrder();

    // Another order may have been stored since the number was shown; the one
    // given at storing is the one the card carries.
    const QDate today = Clock::today();
    m_lastStored = ServiceOrders::store(*m_context.db, order, today);
    if (m_context.earlierClients)
        m_context.earlierClients->stored(
            *m_context.db, m_lastStored, order.clientNames, order.clientAdres, order.clientPhones);
    m_number->setText(QString::number(m_lastStored));
    // The order and its card carry the day it was stored, and its money.
    m_date->setDate(today);
    if (OrderMoney::convertedOn(m_typedIn, today)) {
        const OrderMoney::Stored price = OrderMoney::typedFor(order.suma, m_typedIn, today);
        m_typedIn = Currency::ofDate(today);
        m_currency->setText(m_typedIn.sign());
        {
            const QSignalBlocker quiet(m_price);
            m_price->setValue(price.value);
        }
        m_priceLeva = price.leva;
    }
    emit orderStored(m_lastStored);
    if (order.typedIn && OrderMoney::convertedOn(*order.typedIn, today))
        Prompt::instance().information(QStringLiteral("Съобщение"),
            OrderMoney::changeoverNotice({ { QStringLiteral("Очаквана стойност на поръчката"), order.suma } }));

    switch (ServiceCard::print(m_context, cardFields(), m_dispatch)) {
    case ServiceCard::Outcome::Cancelled:
    case ServiceCard::Outcome::ProgramMissing:
        // The order is stored; the operator may try the print again, which
        // stores another order under the next number.
        return;
    case ServiceCard::Outcome::Printed:
    case ServiceCard::Outcome::TemplateMissing:
    case ServiceCard::Outcome::LoadError:
    case ServiceCard::Outcome::Refused:
    case ServiceCard::Outcome::NotWritten:
        break;
    }
    accept();
}
