#pragma once

// How an invoice's total is paid: in cash, by bank transfer or partly each way.
// At least one way is always ticked; with one the whole total goes that way, with
// both the operator types one part and the other is the remainder. A change of
// one amount sets the other directly, never back again, so the two cannot chase
// each other.
class PaymentSplit {
public:
    double total() const { return m_total; }
    bool cashTicked() const { return m_cashTicked; }
    bool bankTicked() const { return m_bankTicked; }
    double cash() const { return m_cash; }
    double bank() const { return m_bank; }

    // A new total: bank first, then cash take it whole where ticked, so with
    // both ticked the cash part holds it and the bank part is 0.
    void setTotal(double total);
    void setCashTicked(bool ticked);
    void setBankTicked(bool ticked);
    // Typed amounts, kept within 0 and the total; the other part becomes the rest.
    void setCash(double amount);
    void setBank(double amount);

private:
    double clamped(double amount) const;

    double m_total = 0;
    bool m_cashTicked = true;
    bool m_bankTicked = false;
    double m_cash = 0;
    double m_bank = 0;
};
