/*
 * Shows one order in a modal dialog, proposes its price and stores the hand-over with the amount
 * the operator confirms. prepare() copies the order, fixes the currency and calls restoreAmount(),
 * which fills the field and remembers the proposal in m_proposed; save() compares the field with
 * that proposal. save() therefore needs a prepare() before it, and an amount the operator takes
 * back goes through restoreAmount(), so the next attempt starts from the proposal again.
 */
#include "service/frmPayServ.h"

#include "common/Clock.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "service/OrderMoney.h"
#include "service/OrderSummaryBox.h"
#include "widgets/MoneyBox.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Съобщение");

} // namespace

frmPayServ::frmPayServ(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    Q_INIT_RESOURCE(status);
    setObjectName(QStringLiteral("frmPayServ"));
    setWindowTitle(QStringLiteral("Издаване и плащане "));
    setModal(true);

    using Line = OrderSummaryBox::Line;
    m_orderBox = new OrderSummaryBox({ Line::Number, Line::Device, Line::Client, Line::Status }, { 260, false }, this);

    m_suma = new MoneyBox(this, true);
    m_suma->setMinimumWidth(150);
    m_suma->setObjectName(QStringLiteral("eSuma"));
    m_suma->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *amountRow = new QHBoxLayout;
    amountRow->addStretch(1);
    amountRow->addWidget(new QLabel(QStringLiteral("Стойност на ремонта:"), this));
    amountRow->addWidget(m_suma);
    m_sign = new QLabel(Currency::today().sign(), this);
    m_sign->setObjectName(QStringLiteral("lbCurrency"));
    amountRow->addWidget(m_sign);
    m_agreed = new QLabel(this);
    m_agreed->setObjectName(QStringLiteral("lbAgreed"));
    auto *agreedRow = new QHBoxLayout;
    agreedRow->addStretch(1);
    agreedRow->addWidget(m_agreed);

    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default this button does not become the default when focused, so Enter stays
    // with the save button.
    m_cancel->setAutoDefault(false);
    m_save->setMinimumWidth(100);
    m_cancel->setMinimumWidth(100);
    connect(m_save, &QPushButton::clicked, this, &frmPayServ::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmPayServ::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_orderBox);
    layout->addSpacing(6);
    layout->addLayout(amountRow);
    layout->addLayout(agreedRow);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setTabOrder(m_suma, m_save);
    setTabOrder(m_save, m_cancel);
}

bool frmPayServ::run(const ServiceOrder &order)
{
    prepare(order);
    return exec() == QDialog::Accepted;
}

// The currency is set before restoreAmount(), which asks for the price in it. save() passes the
// same m_typedIn on, so the amount is stored together with the money it was typed in, even if the
// day has changed since.
void frmPayServ::prepare(const ServiceOrder &order)
{
    m_order = order;
    m_orderBox->showOrder(order);
    m_typedIn = Currency::today();
    m_sign->setText(m_typedIn.sign());
    restoreAmount();
}

void frmPayServ::restoreAmount()
{
    // A price agreed in leva is proposed in euro, the agreed figure beside it.
    const OrderMoney::Figure price = OrderMoney::in(m_order, OrderMoney::Field::Suma, m_typedIn);
    m_agreed->setText(price.leva ? QStringLiteral("договорена цена: ") + OrderMoney::text(price) : QString());
    m_suma->setValue(price.value);
    // Compared with what the field made of the price, so that an untouched
    // amount never counts as a different one.
    m_proposed = m_suma->value();
    m_suma->selectAll();
    // prepare() may run before the window is shown, when showEvent() sets the focus later; this
    // covers the return from a refused save.
    if (isVisible())
        m_suma->setFocus();
}

void frmPayServ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_suma->selectAll();
    m_suma->setFocus();
}

// The checks come first, and a refusal returns false with nothing stored. With a proposal of 50,
// typing 45 asks for confirmation, and any answer but Yes puts 50 back and keeps the window open.
// An amount of -5 is refused outright, while 0 is only questioned if it differs from the proposal.
bool frmPayServ::save()
{
    if (!MoneyBox::checkAll(this))
        return false;
    // A half-typed amount counts as what the field will make of it.
    m_suma->interpretText();
    const double amount = m_suma->value();

    if (amount < 0) {
        Prompt::instance().warning(Caption, QStringLiteral("Не може да въвеждате отрицателна стойност!"));
        restoreAmount();
        return false;
    }
    if (amount != m_proposed
        && Prompt::instance().question(Caption,
               QStringLiteral("Въведената цена е различна от обявената!\r"
                              "Желаете ли да продължите?"),
               Prompt::Answer::Yes)
            != Prompt::Answer::Yes) {
        restoreAmount();
        return false;
    }

    // Read once, so the stored date and the changeover check below use the same day even around
    // midnight.
    const QDate today = Clock::today();
    ServiceOrders::handOver(m_db, m_order.idPor, amount, today, m_typedIn);
    if (OrderMoney::convertedOn(m_typedIn, today))
        Prompt::instance().information(
            Caption, OrderMoney::changeoverNotice({ { QStringLiteral("Стойност на ремонта"), amount } }));
    accept();
    return true;
}
