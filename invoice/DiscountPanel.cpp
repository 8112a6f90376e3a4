/*
 * Lets the operator enter a discount as a percent or as an amount, with a reason. The owner calls
 * start() before each use, listens for recordRequested and closeRequested, and then reads mode(),
 * value() and reason(). The panel itself neither adds the discount to the document nor closes. The
 * percent button alone carries the mode: the enabled box and the value returned both follow from
 * it.
 */
#include "invoice/DiscountPanel.h"

#include "widgets/MoneyBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

DiscountPanel::DiscountPanel(const Currency &currency, QWidget *parent)
    : FloatingPanel(QStringLiteral("pOtst"), QStringLiteral("Въвеждане на отстъпка"), parent)
{
    m_percentMode = new QRadioButton(QStringLiteral("Процент от общата сума"), this);
    m_percentMode->setObjectName(QStringLiteral("R1"));
    // The currency of the document stands where the lev was named.
    m_amountMode = new QRadioButton(QStringLiteral("Въвеждане на сума, ") + currency.sign(), this);
    m_amountMode->setObjectName(QStringLiteral("R2"));
    m_percent = new MoneyBox(this);
    m_percent->setObjectName(QStringLiteral("cxPerc"));
    // The percent limit is the same for every document and is set once; the amount's limit depends
    // on the net sum and comes with start().
    m_percent->setRange(0, InvoiceDocument::maxDiscountPercent);
    m_amount = new MoneyBox(this);
    m_amount->setObjectName(QStringLiteral("cxSumOtst"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("cxOtst"));
    m_reason->setMaxLength(30);

    auto *grid = new QGridLayout;
    grid->addWidget(m_percentMode, 0, 0);
    grid->addWidget(m_percent, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    grid->addWidget(m_amountMode, 1, 0);
    grid->addWidget(m_amount, 1, 1);
    grid->addWidget(new QLabel(currency.sign(), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Основание"), this), 2, 0);
    grid->addWidget(m_reason, 2, 1, 1, 2);
    body()->addLayout(grid);
    auto [record, close] = addButtons(
        QStringLiteral("Запис"), QStringLiteral("btnRec"), QStringLiteral("Изход"), QStringLiteral("btnCancel"));
    // Both buttons only pass the request on, so the entered values are still there when the owner
    // handles it.
    connect(record, &QPushButton::clicked, this, &DiscountPanel::recordRequested);
    connect(close, &QPushButton::clicked, this, &DiscountPanel::closeRequested);
    // One connection is enough: the two radio buttons exclude each other, so every change of mode
    // toggles this one.
    connect(m_percentMode, &QRadioButton::toggled, this, &DiscountPanel::modeChanged);
    adjustSize();
}

// Resets whatever the previous use left behind.
void DiscountPanel::start(double maxAmount)
{
    m_percentMode->setChecked(true);
    m_reason->clear();
    m_percent->setValue(0);
    m_amount->setRange(0, maxAmount);
    m_amount->setValue(0);
    // Called directly because setChecked() emits no signal when the button was checked already. It
    // must come before focusPercent(), which does nothing while the percent box is disabled.
    modeChanged();
    focusPercent();
}

InvoiceDocument::DiscountMode DiscountPanel::mode() const
{
    return m_percentMode->isChecked() ? InvoiceDocument::DiscountMode::Percent : InvoiceDocument::DiscountMode::Amount;
}

// The box of the other mode keeps its number while disabled, so only the active one may be read.
double DiscountPanel::value() const
{
    return mode() == InvoiceDocument::DiscountMode::Percent ? m_percent->value() : m_amount->value();
}

// Returned as typed; InvoiceDocument::discountItem() trims it.
QString DiscountPanel::reason() const
{
    return m_reason->text();
}

// Selecting the text lets the operator type over the old value.
void DiscountPanel::focusPercent()
{
    if (m_percent->isEnabled()) {
        m_percent->setFocus();
        m_percent->selectAll();
    }
}

// Enables exactly one of the two boxes.
void DiscountPanel::modeChanged()
{
    m_percent->setEnabled(m_percentMode->isChecked());
    m_amount->setEnabled(!m_percentMode->isChecked());
}
