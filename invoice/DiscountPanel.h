#pragma once

#include "invoice/InvoiceDocument.h"
#include "widgets/FloatingPanel.h"

class MoneyBox;
class QLineEdit;
class QRadioButton;

// "Въвеждане на отстъпка": a percent of the net sum (0 to 40) or an amount (0 to
// the net sum), with its reason. Floats over the editor, which is disabled
// meanwhile.
class DiscountPanel : public FloatingPanel {
    Q_OBJECT

public:
    DiscountPanel(const Currency &currency, QWidget *parent);

    // Percent mode, no reason, both values 0, the amount kept within `maxAmount`.
    void start(double maxAmount);
    InvoiceDocument::DiscountMode mode() const;
    double value() const;
    QString reason() const;
    void focusPercent();

signals:
    void recordRequested();
    void closeRequested();

private:
    void modeChanged();

    QRadioButton *m_percentMode;
    QRadioButton *m_amountMode;
    MoneyBox *m_percent;
    MoneyBox *m_amount;
    QLineEdit *m_reason;
};
