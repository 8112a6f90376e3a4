#include "invoice/PaymentSplit.h"

#include "common/Money.h"

#include <algorithm>

double PaymentSplit::clamped(double amount) const
{
    // A negative total (a discount larger than the lines) still shows as it is,
    // and recording refuses it.
    const double low = std::min(0.0, m_total);
    const double high = std::max(0.0, m_total);
    return Money::round2(std::clamp(amount, low, high));
}

void PaymentSplit::setTotal(double total)
{
    m_total = Money::round2(total);
    // Amounts above a smaller total are cut to it, as a field's maximum would.
    m_cash = clamped(m_cash);
    m_bank = clamped(m_bank);
    if (m_bankTicked)
        setBank(m_total);
    if (m_cashTicked)
        setCash(m_total);
}

void PaymentSplit::setCashTicked(bool ticked)
{
    m_cashTicked = ticked;
    if (!ticked) {
        m_bankTicked = true;
        setCash(0);
    } else if (!m_bankTicked) {
        setCash(m_total);
    }
    setBank(Money::round2(m_total - m_cash));
}

void PaymentSplit::setBankTicked(bool ticked)
{
    m_bankTicked = ticked;
    if (!ticked) {
        m_cashTicked = true;
        setBank(0);
    } else if (!m_cashTicked) {
        setBank(m_total);
    }
    setBank(Money::round2(m_total - m_cash));
}

void PaymentSplit::setCash(double amount)
{
    const double value = clamped(amount);
    if (value == m_cash && Money::round2(m_total - m_cash) == m_bank)
        return;
    m_cash = value;
    m_bank = Money::round2(m_total - m_cash);
}

void PaymentSplit::setBank(double amount)
{
    const double value = clamped(amount);
    if (value == m_bank && Money::round2(m_total - m_bank) == m_cash)
        return;
    m_bank = value;
    m_cash = Money::round2(m_total - m_bank);
}
