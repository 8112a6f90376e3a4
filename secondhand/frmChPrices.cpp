/*
 * Lets the operator change the two prices of a stored consignment. prepare() takes a copy of the
 * record and notes the currency of the moment, restore() fills the boxes from that copy, and
 * save() reads them back, has them judged and stores them. The currency noted in m_typed ties
 * these together: the boxes and their signs are always meant in it, and save() goes no further
 * while it differs from today's. A refusal leaves the window open with the stored prices shown
 * again.
 */
#include "secondhand/frmChPrices.h"

#include "common/Currency.h"
#include "common/Prompt.h"
#include "secondhand/AmountSign.h"
#include "secondhand/ConsignmentMoney.h"
#include "secondhand/ConsignmentMoves.h"
#include "widgets/MoneyBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

frmChPrices::frmChPrices(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmChPrices"));
    setWindowTitle(QStringLiteral("Промяна на цени"));
    setModal(true);

    m_salePrice = new MoneyBox(this);
    m_salePrice->setObjectName(QStringLiteral("eSalePrice"));
    m_dlvPrice = new MoneyBox(this);
    m_dlvPrice->setObjectName(QStringLiteral("eDlvPrice"));
    m_saleSign = new AmountSign(m_salePrice, this);
    m_saleSign->setObjectName(QStringLiteral("lbSaleCurrency"));
    m_dlvSign = new AmountSign(m_dlvPrice, this);
    m_dlvSign->setObjectName(QStringLiteral("lbDlvCurrency"));
    auto *grid = new QGridLayout;
    int row = 0;
    // The two rows differ only in caption, box and sign, so they are built in one loop; the order
    // of the tuples is the order on the screen.
    for (auto [caption, box, sign] :
        { std::tuple<QString, MoneyBox *, AmountSign *> { QStringLiteral("Продажна цена"), m_salePrice, m_saleSign },
            std::tuple<QString, MoneyBox *, AmountSign *> { QStringLiteral("Изкупна цена"), m_dlvPrice, m_dlvSign } }) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(sign, row, 2);
        ++row;
    }
    grid->setColumnStretch(0, 1);

    m_save = new QPushButton(QStringLiteral("Запис"), this);
    m_save->setObjectName(QStringLiteral("btnRec"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отказ"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this the button would become the default one when it gets the focus; now "Запис"
    // stays the default throughout.
    m_cancel->setAutoDefault(false);
    for (QPushButton *b : { m_save, m_cancel })
        b->setMinimumWidth(100);
    connect(m_save, &QPushButton::clicked, this, &frmChPrices::save);
    connect(m_cancel, &QPushButton::clicked, this, &frmChPrices::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setTabOrder(m_salePrice, m_dlvPrice);
    setTabOrder(m_dlvPrice, m_save);
    setTabOrder(m_save, m_cancel);
}

bool frmChPrices::run(const Consignment &record)
{
    prepare(record);
    return exec() == QDialog::Accepted;
}

void frmChPrices::prepare(const Consignment &record)
{
    m_record = record;
    // The currency is noted before restore(), which converts the stored prices into it. It is
    // taken anew for each record, as the window may have been built earlier.
    m_typed = TypedCurrency(Currency::today());
    // A locked payout price is still shown, but cannot be edited.
    m_dlvPrice->setEnabled(!ConsignmentMoves::payoutPriceLocked(record));
    restore();
}

void frmChPrices::restore()
{
    // The figures are worked out from the untouched copy in m_record each time, so repeated calls
    // never convert a price twice.
    const ConsignmentMoney::Figure sale
        = ConsignmentMoney::of(m_record, ConsignmentMoney::Amount::Sale, m_typed.shown());
    const ConsignmentMoney::Figure payout
        = ConsignmentMoney::of(m_record, ConsignmentMoney::Amount::Payout, m_typed.shown());
    m_salePrice->setValue(sale.value);
    m_dlvPrice->setValue(payout.value);
    m_saleSign->setFigure(m_typed.shown(), sale);
    m_dlvSign->setFigure(m_typed.shown(), payout);
    m_salePrice->selectAll();
    m_salePrice->setFocus();
}

bool frmChPrices::currencyChanged()
{
    const Currency now = Currency::today();
    if (!m_typed.changedBy(now))
        return false;
    // The typed figures must be read before restore(), which overwrites both boxes with the stored
    // prices. A typed 100.00 leva is kept here as 51.13 euro.
    const double sale = m_typed.carried(m_salePrice->value(), now);
    const double payout = m_typed.carried(m_dlvPrice->value(), now);
    // restore() works in m_typed.shown(), so the new currency has to be in place first. It is
    // called here for the signs beside the boxes; the typed figures then go back over the stored
    // ones.
    m_typed.moveTo(now);
    restore();
    m_salePrice->setValue(sale);
    m_dlvPrice->setValue(payout);
    Prompt::instance().information(TypedCurrency::caption, TypedCurrency::message(now, m_save->text()));
    m_salePrice->selectAll();
    m_salePrice->setFocus();
    // True tells save() to stop: the operator has to look at the converted figures and press the
    // button again. By then m_typed equals today's currency, so the second press goes through.
    return true;
}

void frmChPrices::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus and the selection are set again once the window is shown, so the sale price can be
    // typed over at once.
    m_salePrice->selectAll();
    m_salePrice->setFocus();
}

bool frmChPrices::save()
{
    if (!MoneyBox::checkAll(this))
        return false;
    // Text still being edited is taken into the value of each box first; otherwise value() could
    // return the figure from before the last keystrokes.
    m_salePrice->interpretText();
    m_dlvPrice->interpretText();
    if (currencyChanged())
        return false;
    const double sale = m_salePrice->value();
    const double dlv = m_dlvPrice->value();
    const QString error = QStringLiteral("Грешка");
    // The lock is worked out from the same record as in prepare(), so the verdict and the enabled
    // state of the payout box follow one rule. Two verdicts refuse outright, one leaves the choice
    // to the operator, and only an accepted or confirmed pair gets past the switch.
    switch (ConsignmentMoves::priceVerdict(dlv, sale, ConsignmentMoves::payoutPriceLocked(m_record))) {
    case ConsignmentMoves::PriceVerdict::NotPositive:
        Prompt::instance().error(error, QStringLiteral("Въведете положителна цена!"));
        restore();
        return false;
    case ConsignmentMoves::PriceVerdict::SaleNotAbove:
        Prompt::instance().error(error, QStringLiteral("Продажната цена трябва да е по-голяма от изкупната!"));
        restore();
        return false;
    case ConsignmentMoves::PriceVerdict::AskBelow:
        if (Prompt::instance().question(QStringLiteral("Съобщение"),
                QStringLiteral("Продажната цена  е по-малка от изкупната!\rЖелаете ли да продължите?"))
            != Prompt::Answer::Yes) {
            restore();
            return false;
        }
        break;
    case ConsignmentMoves::PriceVerdict::Accept:
        break;
    }
    // Both prices are in today's currency here, as currencyChanged() has just made sure. accept()
    // follows the store, so run() returns true only for prices that went through changePrices().
    ConsignmentMoves::changePrices(m_db, m_record, dlv, sale);
    accept();
    return true;
}
