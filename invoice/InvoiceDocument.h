#pragma once

#include "common/Currency.h"
#include "invoice/PaymentSplit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct BankAccount;
struct Client;

// One line of an invoice: quantity × unit price, the product kept unrounded.
struct InvoiceLine {
    int id = -1; // the order of creation; the printed number is id + 1
    QString item;
    QString unit;
    double quantity = 1;
    double price = 0; // net of VAT in VAT mode; negative only on the discount line

    double sum() const { return quantity * price; }
};

// A firm on the invoice: the recipient or the publisher.
struct InvoiceParty {
    QString name;
    QString adres;
    QString id; // the identification code
    QString mol;
    QString vat;
};

// The firm's bank account as a paper names it: "IBAN: " and the grouped IBAN,
// "BIC: " and the BIC.
struct InvoiceBankText {
    QString bank;
    QString iban;
    QString bic;

    static InvoiceBankText of(const BankAccount &account);
    bool isEmpty() const { return bank.isEmpty() && iban.isEmpty() && bic.isEmpty(); }
    bool operator==(const InvoiceBankText &) const = default;
};

// The invoice being composed, without widgets: its type, lines, discount, totals,
// payment and parties. The editor gathers input into it and shows what it says;
// recording and printing read it.
class InvoiceDocument {
public:
    // Why a line cannot be added, changed or removed.
    enum class Refusal { None, DiscountPresent, OneLineOnly, Full };
    // Where a posted line goes back into editing.
    enum class Cell { None, Item, Quantity, Price };
    enum class DiscountMode { Percent, Amount };

    static constexpr int maxLines = 24;
    static constexpr double vatRate = 0.2;
    static constexpr double maxDiscountPercent = 40;
    // The code that stands for a private person, who has no code of a firm.
    static inline const QString privatePersonCode = QStringLiteral("0000000000");

    // The units the unit drop-down offers, in its order; the first is the default.
    static const QStringList &units();
    // The three types' names for a VAT-registered firm or for one without VAT.
    static QStringList typeNames(bool vatMode);
    static int lineLimit(int type);
    // A price typed with VAT as the net price stored: taken to 4 decimals, divided
    // by 1.2 and rounded to 6 decimals.
    static double netFromGross(double gross);
    // A stored net price as it is typed with VAT, so that posting it again
    // converts it back to the same net price.
    static double grossForEditing(double net);

    explicit InvoiceDocument(bool vatMode = false, const QDate &date = {});

    bool vatMode() const { return m_vatMode; }
    // A changed VAT registration deletes every line: their prices mean another thing.
    void setVatMode(bool vatMode);
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    Currency currency() const { return Currency::ofDate(m_date); }

    int type() const { return m_type; }
    QString typeName() const;
    // Whether a change of type must first be confirmed: it deletes every line.
    bool typeChangeDeletesLines() const { return !m_lines.isEmpty(); }
    // Selects `type` (0 to 2), deleting every line and the discount.
    void setType(int type);

    // Debit and credit notes name the invoice they amend.
    bool amendsInvoice() const { return m_type != 0; }
    // A credit note gives money back to the recipient.
    static constexpr int creditNote = 2;
    bool refunds() const { return m_type == creditNote; }
    QString amendedNumber;
    QDate amendedDate;
    bool amendedInvoiceMissing() const;

    const QList<InvoiceLine> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    int rowOf(int lineId) const;

    Refusal appendRefusal() const;
    // The refusal's message and caption, as the operator sees them.
    QString refusalText(Refusal refusal) const;
    static QString refusalCaption(Refusal refusal);
    // A new line with the defaults: quantity 1, price 0, the first unit.
    InvoiceLine newLine() const;

    // Stores `line` (replacing the line of the same id, or appended as a new one)
    // with its item trimmed, its unit cut to the field and, when the price was
    // typed with VAT in VAT mode, the price converted to net. Returns the cell at
    // which a wrong line goes back into editing, or Cell::None.
    Cell post(InvoiceLine line, bool pricesWithVat);

    Refusal editRefusal() const;
    Refusal removeRefusal(int row) const;
    // Removes the line at `row`; removing the discount line lifts its restrictions.
    void remove(int row);
    void clearLines();

    // The discount.
    bool hasDiscount() const { return !m_discountText.isEmpty(); }
    QString discountText() const { return m_discountText; }
    // Opening the discount window: refused on a full document; pointless without
    // a positive net sum.
    Refusal discountOpenRefusal() const;
    bool discountPossible() const { return netSum() > 0; }
    // The range the value of each mode is kept in.
    double discountMaximum(DiscountMode mode) const;
    static QString discountItem(DiscountMode mode, double value, const QString &reason);
    // Adds the discount line (subject to the append rules) and then allows no
    // other line to be added, changed or removed.
    Refusal addDiscount(DiscountMode mode, double value, const QString &reason);

    // The totals as printed: base = the sum of the line sums, each to the cent;
    // VAT = round2(base × 0.2) in VAT mode, else 0; total = base + VAT. The
    // printed lines add up to the printed base, and base and VAT to the total.
    double netSum() const; // unrounded, for the discount's limits
    double base() const;
    double vat() const;
    double total() const;

    PaymentSplit &payment() { return m_payment; }
    const PaymentSplit &payment() const { return m_payment; }

    InvoiceParty recipient;
    InvoiceParty publisher;
    qlonglong clientId = 0; // 0: the recipient was typed
    // Takes the recipient from a listed client; false when the record lacks a
    // name, address, responsible person or code.
    bool takeClient(const Client &client);

    // Leaving the identification code: whether it may be left (9, 10 or 13
    // characters) and the VAT number a firm's code then gives, which fills an
    // empty VAT number only and never replaces a typed one.
    struct CodeLeave {
        bool accepted = false;
        QString vat;
    };
    static CodeLeave leaveCode(const QString &code, const QString &vat);

    // The bank account shown in the editor, and the one the paper names: only a
    // document paid (in part) by bank transfer names an account.
    InvoiceBankText bankText;
    InvoiceBankText printedBank() const;

    QString receivedOn; // the date of the tax event, as typed
    QString receivedBy;
    QString idCard;
    QString place;
    QString compiler;
    qlonglong bankAccountId = 0; // 0: none chosen
    qlonglong number = 0; // 0 until numbered

private:
    void totalsChanged();

    bool m_vatMode;
    QDate m_date;
    int m_type = 0;
    QList<InvoiceLine> m_lines;
    int m_nextId = 0;
    QString m_discountText;
    PaymentSplit m_payment;
};
