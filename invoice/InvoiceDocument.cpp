/*
 * Keeps the lines of one invoice or note and works out its discount, base, VAT and total. Lines
 * change only through post, remove and clearLines, and each ends in totalsChanged, which hands the
 * new total to the payment. The refusal methods tell whether a change is allowed and why not. A
 * discount is itself a line with a negative price, and while there is one the priced lines it was
 * worked out from stay locked.
 */
#include "invoice/InvoiceDocument.h"

#include "common/Money.h"
#include "invoice/BankAccount.h"
#include "invoice/Client.h"

#include <algorithm>
#include <cmath>

namespace {

// The width of FactStocks.Merka: a longer unit is stored cut.
constexpr int unitWidth = 5;

} // namespace

// The order matters: the first unit is the default of a new line and the one post() counts in
// whole pieces.
const QStringList &InvoiceDocument::units()
{
    static const QStringList list { QStringLiteral("бр."), QStringLiteral("метри"), QStringLiteral("км."),
        QStringLiteral("кв.м."), QStringLiteral("куб.м."), QStringLiteral("кг."), QStringLiteral("гр."),
        QStringLiteral("тон"), QStringLiteral("литри") };
    return list;
}

// The position in the list is the document type: 0 invoice, 1 debit note, 2 credit note.
QStringList InvoiceDocument::typeNames(bool vatMode)
{
    if (vatMode)
        return { QStringLiteral("ДАНЪЧНА ФАКТУРА"), QStringLiteral("ДАНЪЧНО ДЕБИТНО ИЗВЕСТИЕ"),
            QStringLiteral("ДАНЪЧНО КРЕДИТНО ИЗВЕСТИЕ") };
    return { QStringLiteral("ОПРОСТЕНА ФАКТУРА"), QStringLiteral("ДЕБИТНО ИЗВЕСТИЕ"),
        QStringLiteral("КРЕДИТНО ИЗВЕСТИЕ") };
}

int InvoiceDocument::lineLimit(int type)
{
    return type == 0 ? maxLines : 1;
}

// Six decimals are kept so that the typed price can be found again. At a rate of 0.20, 10.00 gives
// 8.333333, and grossForEditing turns that into 9.9999996 and, at five decimals, back into 10; a
// net price of 8.33 would come back as 9.996.
double InvoiceDocument::netFromGross(double gross)
{
    return Money::roundTo(Money::roundTo(gross, 4) / (1 + vatRate), 6);
}

double InvoiceDocument::grossForEditing(double net)
{
    return Money::roundTo(net * (1 + vatRate), 5);
}

InvoiceDocument::InvoiceDocument(bool vatMode, const QDate &date)
    : m_vatMode(vatMode)
    , m_date(date)
{
    totalsChanged();
}

// Prices typed with VAT are made net only in VAT mode, so lines entered in one mode do not carry
// over to the other. Setting the same mode again keeps them.
void InvoiceDocument::setVatMode(bool vatMode)
{
    if (vatMode == m_vatMode)
        return;
    m_vatMode = vatMode;
    clearLines();
}

QString InvoiceDocument::typeName() const
{
    return typeNames(m_vatMode).value(m_type);
}

// Clears the lines even when the type stays the same, so it must not be called just to refresh. A
// type out of range is drawn in: 5 becomes 2.
void InvoiceDocument::setType(int type)
{
    m_type = std::clamp(type, 0, 2);
    clearLines();
}

InvoiceBankText InvoiceBankText::of(const BankAccount &account)
{
    return { account.bank, account.ibanLabel(), account.bicLabel() };
}

// The bank text may be filled while the payment is not by bank; it is printed only with the bank
// ticked and an account chosen.
InvoiceBankText InvoiceDocument::printedBank() const
{
    return m_payment.bankTicked() && m_payment.bank() > 0 ? bankText : InvoiceBankText {};
}

bool InvoiceDocument::amendedInvoiceMissing() const
{
    return amendsInvoice() && (amendedNumber.trimmed().isEmpty() || !amendedDate.isValid());
}

// Lines are found by id because their rows shift when one above is removed. post() takes -1 as a
// new line.
int InvoiceDocument::rowOf(int lineId) const
{
    for (int row = 0; row < lineCount(); ++row) {
        if (m_lines.at(row).id == lineId)
            return row;
    }
    return -1;
}

// The first reason that applies is the one shown. addDiscount asks here too, so a note that
// already has its line takes no discount.
InvoiceDocument::Refusal InvoiceDocument::appendRefusal() const
{
    if (hasDiscount())
        return Refusal::DiscountPresent;
    if (m_type != 0 && !m_lines.isEmpty())
        return Refusal::OneLineOnly;
    if (lineCount() >= maxLines)
        return Refusal::Full;
    return Refusal::None;
}

// The 24 in the last text is written out and has to change together with maxLines.
QString InvoiceDocument::refusalText(Refusal refusal) const
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::DiscountPresent:
        return QStringLiteral("След въвеждане на отстъпката няма да можете да въвеждате\rнови позиции или да "
                              "редактирате или изтривате съществуващите.\rАко това се налага - изтрийте реда с "
                              "отстъпката");
    case Refusal::OneLineOnly:
        return QStringLiteral("При ") + typeName() + QStringLiteral(" можете да въвеждате само 1 ред в документа!");
    case Refusal::Full:
        // The first letter is a Latin M, as the message has always been.
        return QStringLiteral("Mожете да въвеждате максимум 24 реда в документа!");
    }
    return {};
}

QString InvoiceDocument::refusalCaption(Refusal refusal)
{
    // The line-count captions have always been spelled so.
    return refusal == Refusal::DiscountPresent ? QStringLiteral("Съобщение") : QStringLiteral("Съобшение");
}

// Only lends the next id; post() uses it up. A line given up before posting leaves no gap, but two
// taken before a post share one id.
InvoiceLine InvoiceDocument::newLine() const
{
    InvoiceLine line;
    line.id = m_nextId;
    line.unit = units().first();
    return line;
}

// Stores the line first and judges it afterwards: the returned cell is where the operator should
// go, not a sign that the line was rejected.
InvoiceDocument::Cell InvoiceDocument::post(InvoiceLine line, bool pricesWithVat)
{
    line.item = line.item.trimmed();
    // "куб.м." has six characters and is kept as "куб.м".
    line.unit = line.unit.left(unitWidth);
    // The stored price is net. A line posted again with `pricesWithVat` must carry its gross
    // price, or the VAT is taken off twice.
    if (pricesWithVat && m_vatMode)
        line.price = netFromGross(line.price);

    const int row = rowOf(line.id);
    if (row >= 0) {
        m_lines[row] = line;
    } else {
        // An id no longer in the list counts as new and gets a fresh one.
        line.id = m_nextId;
        m_lines.append(line);
    }
    m_nextId = std::max(m_nextId, line.id + 1);
    // Comes before the early returns below, so the payment is right even when a cell is still
    // wrong.
    totalsChanged();

    if (line.quantity == 0)
        return Cell::Quantity;
    if (line.price == 0)
        return Cell::Price;
    // A fraction of a piece outweighs a missing name: 2.5 "бр." without an item gives Quantity.
    Cell wrong = Cell::None;
    if (line.item.isEmpty())
        wrong = Cell::Item;
    // A piece is counted whole.
    if (line.unit == units().first() && line.quantity != std::floor(line.quantity))
        wrong = Cell::Quantity;
    return wrong;
}

InvoiceDocument::Refusal InvoiceDocument::editRefusal() const
{
    return hasDiscount() ? Refusal::DiscountPresent : Refusal::None;
}

// Under a discount only lines with a positive price are held, since its amount came from them; the
// discount line itself can go, and so unlocks the rest. A row out of range gives None, so remove()
// checks the range itself.
InvoiceDocument::Refusal InvoiceDocument::removeRefusal(int row) const
{
    if (row < 0 || row >= lineCount())
        return Refusal::None;
    return hasDiscount() && m_lines.at(row).price > 0 ? Refusal::DiscountPresent : Refusal::None;
}

void InvoiceDocument::remove(int row)
{
    if (row < 0 || row >= lineCount() || removeRefusal(row) != Refusal::None)
        return;
    // A negative price marks the discount line. This must be read before removeAt, after which
    // `row` is another line or none.
    if (m_lines.at(row).price < 0)
        m_discountText.clear();
    m_lines.removeAt(row);
    totalsChanged();
}

void InvoiceDocument::clearLines()
{
    m_lines.clear();
    m_discountText.clear();
    totalsChanged();
}

InvoiceDocument::Refusal InvoiceDocument::discountOpenRefusal() const
{
    return lineCount() >= maxLines ? Refusal::Full : Refusal::None;
}

// The floor of 0 also keeps the range valid for std::clamp in addDiscount when the net sum is
// negative.
double InvoiceDocument::discountMaximum(DiscountMode mode) const
{
    return mode == DiscountMode::Percent ? maxDiscountPercent : std::max(0.0, netSum());
}

// 5 percent with the reason "сезонна" gives "Отстъпка 5,00% - сезонна"; an amount is left out of
// the text.
QString InvoiceDocument::discountItem(DiscountMode mode, double value, const QString &reason)
{
    QString text = QStringLiteral("Отстъпка");
    if (mode == DiscountMode::Percent)
        text += QLatin1Char(' ') + QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
            + QLatin1Char('%');
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral(" - ") + reason.trimmed();
    return text;
}

// A value beyond the maximum is cut to it without a refusal. With a net sum of 250.00, 10 percent
// gives a price of -25.00.
InvoiceDocument::Refusal InvoiceDocument::addDiscount(DiscountMode mode, double value, const QString &reason)
{
    const Refusal refusal = appendRefusal();
    if (refusal != Refusal::None)
        return refusal;
    value = std::clamp(value, 0.0, discountMaximum(mode));
    const double discount = mode == DiscountMode::Percent ? -(netSum() * value / 100) : -value;
    InvoiceLine line = newLine();
    line.item = discountItem(mode, value, reason);
    line.price = Money::round2(discount);
    // The discount is worked out from the net sum, so it is net already: it is
    // never converted as a price typed with VAT would be.
    post(line, false);
    m_discountText = line.item;
    return Refusal::None;
}

// Not rounded, unlike base(): two lines of 1.004 make 2.008 here and 2.00 there.
double InvoiceDocument::netSum() const
{
    double sum = 0;
    for (const InvoiceLine &line : m_lines)
        sum += line.sum();
    return sum;
}

double InvoiceDocument::base() const
{
    // The sum of the line sums as they are printed, so that the paper adds up:
    // a price typed with VAT leaves fractions of a cent in its line.
    double sum = 0;
    for (const InvoiceLine &line : m_lines)
        sum += Money::round2(line.sum());
    return Money::round2(sum);
}

// Rounded once on the whole base, not line by line: at a rate of 0.20, a base of 10.03 gives
// 2.006, so 2.01, and a total of 12.04.
double InvoiceDocument::vat() const
{
    return m_vatMode ? Money::round2(base() * vatRate) : 0.0;
}

double InvoiceDocument::total() const
{
    return Money::round2(base() + vat());
}

// Has to follow every change of the lines, or the payment keeps the old total.
void InvoiceDocument::totalsChanged()
{
    m_payment.setTotal(total());
}

// Copies the client even when the answer is false, which only says that something an invoice needs
// is missing. A blank VAT number is derived from the code, and a blank contact gives way to the
// responsible person.
bool InvoiceDocument::takeClient(const Client &client)
{
    clientId = client.id;
    recipient.name = client.name;
    recipient.adres = client.adres;
    recipient.mol = client.mol;
    recipient.id = client.bstat;
    recipient.vat = client.vat.trimmed().isEmpty() ? ClientRules::vatFromCode(client.bstat.trimmed()) : client.vat;
    receivedBy = client.contact.trimmed().isEmpty() ? client.mol : client.contact;
    return !ClientRules::incompleteForInvoice(client);
}

InvoiceDocument::CodeLeave InvoiceDocument::leaveCode(const QString &code, const QString &vat)
{
    CodeLeave leave;
    // Ten digits are a person's number (or the code of a private person an
    // order or a contract fills in): accepted, as the recording accepts them,
    // so the operator is not held in the field, but no VAT number is made up.
    leave.accepted = code.size() == 9 || code.size() == 10 || code.size() == 13;
    const bool firm = code.size() != 10;
    // Fills in only a blank VAT number of a firm: code 123456789 gives BG123456789. Whatever was
    // typed is returned unchanged, as it is for a code of a wrong length.
    leave.vat = leave.accepted && firm && vat.trimmed().isEmpty() ? ClientRules::vatFromCode(code) : vat;
    return leave;
}
