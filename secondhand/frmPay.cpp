/*
 * Takes the amount paid out for one consigned device, keeps it within the bound that
 * ConsignmentMoves works out, and hands it to ConsignmentMoves::payOut. run() calls prepare(),
 * which has to come first because it sets the record, the currency and the box that the other
 * methods read, and then opens the window modally. Leaving the box and saving both go through
 * clamp(), which measures the amount in the currency the window shows. save() is the one place
 * that stores, and each earlier return in it leaves the window open.
 */
#include "secondhand/frmPay.h"

#include "common/Currency.h"
#include "common/Prompt.h"
#include "secondhand/AmountSign.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/ConsignmentMoves.h"
#include "widgets/MoneyBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPay::frmPay(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmPay"));
    setWindowTitle(QStringLiteral("Изплащане на уред"));
    setModal(true);

    m_price = new MoneyBox(this);
    m_price->setObjectName(QStringLiteral("ePrice"));
    m_price->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *label = new QLabel(QStringLiteral("Изкупна цена"), this);
    label->setBuddy(m_price);
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(label);
    priceRow->addStretch(1);
    priceRow->addWidget(m_price);
    m_sign = new AmountSign(m_price, this);
    m_sign->setObjectName(QStringLiteral("lbCurrency"));
    priceRow->addWidget(m_sign);
    // Brought within the bound as soon as the amount is left, as well as on "Запис".
    connect(m_price, &QAbstractSpinBox::editingFinished, this, &frmPay::clamp);

    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    for (QPushButton *b : { m_save, m_cancel })
        b->setMinimumWidth(100);
    connect(m_save, &QPushButton::clicked, this, &frmPay::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmPay::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(priceRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setTabOrder(m_price, m_save);
    setTabOrder(m_save, m_cancel);
}

bool frmPay::run(const Consignment &record)
{
    prepare(record);
    return exec() == QDialog::Accepted;
}

// The record and the currency are set before showPayout(), which reads both.
void frmPay::prepare(const Consignment &record)
{
    m_record = record;
    m_typed = TypedCurrency(Currency::today());
    showPayout();
    m_price->selectAll();
    m_price->setFocus();
}

void frmPay::showPayout()
{
    const ConsignmentMoney::Figure payout
        = ConsignmentMoney::of(m_record, ConsignmentMoney::Amount::Payout, m_typed.shown());
    m_price->setValue(ConsignmentMoves::clampPayout(m_record, payout.value, m_typed.shown()));
    m_sign->setFigure(m_typed.shown(), payout);
}

// True means the day's currency is no longer the one shown, and save() then stops so that the
// operator sees the converted amount first.
bool frmPay::currencyChanged()
{
    const Currency now = Currency::today();
    if (!m_typed.changedBy(now))
        return false;
    // Read and converted before moveTo() replaces the old currency and showPayout() overwrites the
    // box with the record's own price.
    const double typed = m_typed.carried(m_price->value(), now);
    m_typed.moveTo(now);
    showPayout();
    m_price->setValue(typed);
    clamp();
    Prompt::instance().information(TypedCurrency::caption, TypedCurrency::message(now, m_save->text()));
    m_price->selectAll();
    m_price->setFocus();
    return true;
}

// prepare() ran while the window was still hidden, so the focus and the selection are set again
// once it is shown.
void frmPay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_price->selectAll();
    m_price->setFocus();
}

void frmPay::clamp()
{
    const double clamped = ConsignmentMoves::clampPayout(m_record, m_price->value(), m_typed.shown());
    if (clamped != m_price->value())
        m_price->setValue(clamped);
}

bool frmPay::save()
{
    if (!MoneyBox::checkAll(this))
        return false;
    // A half-typed amount counts as what the field makes of it, within the bound.
    m_price->interpretText();
    if (currencyChanged())
        return false;
    // Bounded before the test below, so an amount that the bound brings down to zero is refused as
    // well. A refusal puts the record's payout price back into the box.
    clamp();
    if (!(m_price->value() > 0)) {
        Prompt::instance().error(QStringLiteral("Грешка"), QStringLiteral("Въведете положителна цена!"));
        showPayout();
        m_price->selectAll();
        m_price->setFocus();
        return false;
    }
    ConsignmentMoves::payOut(m_db, m_record, m_price->value());
    accept();
    return true;
}
