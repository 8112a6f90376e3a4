/*
 * Checks the arithmetic and the editing rules of an invoice: net, VAT and total to the cent, which
 * lines are accepted or refused, discounts, the cash and bank split, client data and IBAN
 * grouping. Qt Test runs the private slots of one class, and a slot with a _data twin runs once
 * per row, fetching its columns by name. The tests build their own documents or payment splits, so
 * they share no state and do not depend on one another's order. Within a document order does
 * matter: type and VAT mode come before the lines, because changing them deletes lines, and a
 * discount comes last, because it blocks further edits.
 */
#include "common/Money.h"
#include "invoice/BankAccount.h"
#include "invoice/Client.h"
#include "invoice/InvoiceDocument.h"

#include <QTest>

using Cell = InvoiceDocument::Cell;
using Refusal = InvoiceDocument::Refusal;
using Mode = InvoiceDocument::DiscountMode;

// Test columns travel as QVariant, so Cell has to be known to the meta-type system before
// postingRefusals_data can use it as a column. The macro must stand at global scope, outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(InvoiceDocument::Cell)
Q_DECLARE_METATYPE(InvoiceDocument::Refusal)

namespace {

// "3*10;1.125*10.01": quantity times price, lines separated by semicolons. A
// fractional quantity is weighed, so its unit is the kilogram.
void addLines(InvoiceDocument &doc, const QString &lines, bool gross)
{
    // Skipping empty parts allows a trailing semicolon: "1*1;" repeated 24 times gives 24 lines,
    // with no empty 25th entry that would lack a price at index 1.
    for (const QString &entry : lines.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('*'));
        InvoiceLine line = doc.newLine();
        line.item = QStringLiteral("Стока");
        line.quantity = parts.at(0).toDouble();
        line.price = parts.at(1).toDouble();
        // A whole quantity keeps the unit newLine() gave it. A fractional one, such as 1.125
        // against a floor of 1, must change unit, since pieces are refused unless whole (see
        // postingRefusals_data).
        if (line.quantity != std::floor(line.quantity))
            line.unit = QStringLiteral("кг.");
        // On a mismatch QCOMPARE records the failure and returns from this helper, not from the
        // test that called it, so that test goes on with fewer lines than it asked for.
        QCOMPARE(doc.post(line, gross), Cell::None);
    }
}

// Builds a line from scratch, so its id is whatever a default InvoiceLine holds. A test that cares
// about the id has to set it afterwards, as editedLineReplacesItself does.
InvoiceLine line(const QString &item, const QString &unit, double quantity, double price)
{
    InvoiceLine l;
    l.item = item;
    l.unit = unit;
    l.quantity = quantity;
    l.price = price;
    return l;
}

} // namespace

class TestInvoiceDocument : public QObject {
    Q_OBJECT

private slots:
    // The gross column says that the prices in lines were typed with VAT included; base is always
    // the expected net sum after the discount. The figures are worked by hand, so a change in
    // where rounding happens shows up as a difference of one cent.
    void totals_data()
    {
        QTest::addColumn<bool>("vatMode");
        QTest::addColumn<bool>("gross");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("discount"); // "p10": 10 %, "a5": 5.00, empty: none
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("total");

        QTest::newRow("net 100 with VAT") << true << false << "1*100"
                                          << "" << 100.0 << 20.0 << 120.0;
        QTest::newRow("100 without VAT") << false << false << "1*100"
                                         << "" << 100.0 << 0.0 << 100.0;
        QTest::newRow("3 x 10.00 typed with VAT") << true << true << "3*10"
                                                  << "" << 25.0 << 5.0 << 30.0;
        // 10.00 / 1.2 = 8.3333, so the base is 8.33. VAT is taken from that rounded base: 8.33 x
        // 0.2 = 1.666, or 1.67, and the sum returns to the typed 10.00.
        QTest::newRow("10.00 typed with VAT") << true << true << "1*10"
                                              << "" << 8.33 << 1.67 << 10.0;
        // The line comes to 8.05 with VAT, and 8.05 / 1.2 = 6.7083 gives 6.71. Rounding the unit
        // price to cents first would give 7 x 0.96 = 6.72, so the net price must keep more
        // decimals.
        QTest::newRow("7 x 1.15 typed with VAT") << true << true << "7*1.15"
                                                 << "" << 6.71 << 1.34 << 8.05;
        // The line sums are decimal halves of a cent (0.495, 3.045), whatever their
        // binary products: they go up.
        QTest::newRow("half a kilo at 0.99") << true << false << "0.5*0.99"
                                             << "" << 0.50 << 0.10 << 0.60;
        QTest::newRow("1.5 kg at 2.03") << true << false << "1.5*2.03"
                                        << "" << 3.05 << 0.61 << 3.66;
        QTest::newRow("1.125 kg at 10.01") << true << false << "1.125*10.01"
                                           << "" << 11.26 << 2.25 << 13.51;
        // 0.75 x 19.99 = 14.9925 with VAT, and divided by 1.2 that is 12.49375, so the base is
        // 12.49. VAT is 2.498, or 2.50.
        QTest::newRow("0.75 kg at 19.99 typed with VAT") << true << true << "0.75*19.99"
                                                         << "" << 12.49 << 2.50 << 14.99;
        QTest::newRow("two lines, stotinki") << true << false << "2.345*1.15;1*3.33"
                                             << "" << 6.03 << 1.21 << 7.24;
        QTest::newRow("10 % of 123.40") << true << false << "1*123.4"
                                        << "p10" << 111.06 << 22.21 << 133.27;
        // The amount comes off the net base even though the prices were typed with VAT: 25.00 -
        // 5.00 = 20.00, then 4.00 VAT on what is left.
        QTest::newRow("5.00 off 3 x 10.00 typed with VAT") << true << true << "3*10"
                                                           << "a5" << 20.0 << 4.0 << 24.0;
        // The discount is rounded to cents as a line of its own. 1.5 x 7.77 = 11.655, or 11.66,
        // and 5 % of it is 0.58, leaving 11.08. Taking 95 % of 11.655 in one step would give
        // 11.07.
        QTest::newRow("5 % without VAT, fractional") << false << false << "1.5*7.77"
                                                     << "p5" << 11.08 << 0.0 << 11.08;
        // Without VAT mode the gross flag changes nothing: 2.5 x 3.99 = 9.975 goes up to 9.98, and
        // 4.00 off leaves 5.98.
        QTest::newRow("4.00 off 2.5 kg at 3.99, final prices") << false << true << "2.5*3.99"
                                                               << "a4" << 5.98 << 0.0 << 5.98;
        QTest::newRow("12.5 % of 0.5 kg at 0.99") << true << false << "0.5*0.99"
                                                  << "p12.5" << 0.44 << 0.09 << 0.53;
    }

    void totals()
    {
        QFETCH(bool, vatMode);
        QFETCH(bool, gross);
        QFETCH(QString, lines);
        QFETCH(QString, discount);
        QFETCH(double, base);
        QFETCH(double, vat);
        QFETCH(double, total);

        InvoiceDocument doc(vatMode, QDate(2026, 3, 2));
        addLines(doc, lines, gross);
        if (!discount.isEmpty()) {
            const Mode mode = discount.startsWith(QLatin1Char('p')) ? Mode::Percent : Mode::Amount;
            // The discount has to follow the lines, because its size is worked out from the sum
            // already posted.
            QCOMPARE(doc.addDiscount(mode, discount.mid(1).toDouble(), QString()), Refusal::None);
        }
        // QCOMPARE on doubles allows a tiny relative difference, so 133.27 need not match bit for
        // bit. Against 0.0 that tolerance shrinks to nothing, so the VAT of a document without VAT
        // must be exactly zero.
        QCOMPARE(doc.base(), base);
        QCOMPARE(doc.vat(), vat);
        QCOMPARE(doc.total(), total);
        // What is printed adds up, and the VAT is that of the printed base.
        QCOMPARE(Money::round2(doc.base() + doc.vat()), doc.total());
        QCOMPARE(doc.vat(), vatMode ? Money::round2(doc.base() * 0.2) : 0.0);
        // With one way of payment ticked, the whole total goes that way.
        QCOMPARE(doc.payment().cash(), total);
    }

    // The net price keeps six decimals: 10 / 1.2 gives 8.333333. The tolerance of QCOMPARE is far
    // finer than that, so an unrounded quotient would fail.
    void grossToNet_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("net");
        QTest::newRow("12.00") << 12.0 << 10.0;
        QTest::newRow("10.00") << 10.0 << 8.333333;
        // 1.23456 becomes 1.2346 and then 1.028833. Dividing the typed value directly would give
        // 1.0288.
        QTest::newRow("taken to 4 decimals first") << 1.23456 << 1.028833;
        QTest::newRow("0.01") << 0.01 << 0.008333;
    }

    // Six decimals are enough for the way back: 8.333333 x 1.2 = 9.9999996, which is 10.0000 at
    // four decimals and so nets to 8.333333 again. Fewer net decimals could make a price drift
    // when a line is opened and posted unchanged.
    void grossToNet()
    {
        QFETCH(double, typed);
        QFETCH(double, net);
        QCOMPARE(InvoiceDocument::netFromGross(typed), net);
        // Shown with VAT for editing, it posts back to the same net price.
        QCOMPARE(InvoiceDocument::netFromGross(InvoiceDocument::grossForEditing(net)), net);
    }

    // The same typed price of 12 with the gross flag set stays 12 without VAT mode and becomes 12
    // / 1.2 = 10 with it.
    void grossOnlyInVatMode()
    {
        InvoiceDocument withoutVat(false);
        withoutVat.post(line(QStringLiteral("Стока"), QStringLiteral("бр."), 1, 12), true);
        QCOMPARE(withoutVat.lines().first().price, 12.0);
        InvoiceDocument withVat(true);
        // The spaces around the item are there on purpose: posting stores the text trimmed.
        withVat.post(line(QStringLiteral("  Стока "), QStringLiteral("бр."), 1, 12), true);
        QCOMPARE(withVat.lines().first().price, 10.0);
        QCOMPARE(withVat.lines().first().item, QStringLiteral("Стока"));
    }

    // Rows with several errors at once fix the order of the checks: quantity, then price, then
    // item. The cell returned is the first wrong one in that order.
    void postingRefusals_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<Cell>("backTo");

        QTest::newRow("good") << "Кабел"
                              << "метри" << 2.5 << 3.0 << Cell::None;
        // Price and item are wrong here as well, yet the quantity is the one reported.
        QTest::newRow("quantity 0") << ""
                                    << "бр." << 0.0 << 0.0 << Cell::Quantity;
        QTest::newRow("price 0") << ""
                                 << "бр." << 1.0 << 0.0 << Cell::Price;
        // An item of spaces counts as empty.
        QTest::newRow("blank item") << "   "
                                    << "бр." << 1.0 << 5.0 << Cell::Item;
        QTest::newRow("half a piece") << "Кабел"
                                      << "бр." << 1.5 << 5.0 << Cell::Quantity;
        // The whole-number rule for pieces is part of the quantity check, so it comes before the
        // missing item.
        QTest::newRow("half a piece and no item") << ""
                                                  << "бр." << 1.5 << 5.0 << Cell::Quantity;
        QTest::newRow("half a kilo") << "Кабел"
                                     << "кг." << 0.5 << 5.0 << Cell::None;
    }

    void postingRefusals()
    {
        QFETCH(QString, item);
        QFETCH(QString, unit);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(Cell, backTo);

        InvoiceDocument doc(true);
        InvoiceLine typed = doc.newLine();
        typed.item = item;
        typed.unit = unit;
        typed.quantity = quantity;
        typed.price = price;
        QCOMPARE(doc.post(typed, false), backTo);
        // The wrong line is kept, to be corrected in place.
        QCOMPARE(doc.lineCount(), 1);
        // A refused line still counts in the base: 1.5 pieces at 5.00 add 7.50 although the
        // quantity was rejected.
        QCOMPARE(doc.base(), Money::round2(quantity * price));
    }

    // Posting goes by id: a line whose id is already in the document replaces that line, and a new
    // id appends. The copy of the first line keeps its id, so the base becomes 1 x 15 + 2 x 3 = 21
    // with still two lines.
    void editedLineReplacesItself()
    {
        InvoiceDocument doc(true);
        addLines(doc, QStringLiteral("1*10;2*3"), false);
        InvoiceLine first = doc.lines().first();
        first.price = 15;
        QCOMPARE(doc.post(first, false), Cell::None);
        QCOMPARE(doc.lineCount(), 2);
        QCOMPARE(doc.base(), 21.0);
        // Units longer than their field are stored cut.
        InvoiceLine cubic = doc.newLine();
        cubic = line(QStringLiteral("Пясък"), QStringLiteral("куб.м."), 2, 30);
        cubic.id = doc.newLine().id;
        doc.post(cubic, false);
        // Six characters go in and five are stored; the final full stop is lost.
        QCOMPARE(doc.lines().last().unit, QStringLiteral("куб.м"));
        QCOMPARE(doc.lines().last().id, 2);
    }

    void lineLimits()
    {
        InvoiceDocument invoice(true);
        addLines(invoice, QStringLiteral("1*1;").repeated(24), false);
        QCOMPARE(invoice.appendRefusal(), Refusal::Full);
        QCOMPARE(
            invoice.refusalText(Refusal::Full), QStringLiteral("Mожете да въвеждате максимум 24 реда в документа!"));
        QCOMPARE(InvoiceDocument::refusalCaption(Refusal::Full), QStringLiteral("Съобшение"));
        // A discount needs a row of its own, so 24 goods lines leave no room for it.
        QCOMPARE(invoice.discountOpenRefusal(), Refusal::Full);

        // Types 1 and 2 are the debit and credit notes, in the order of typeNames(); an invoice is
        // type 0.
        for (int type : { 1, 2 }) {
            InvoiceDocument note(false);
            // The type is set while the document is empty, since changing it later would delete
            // the lines.
            note.setType(type);
            QCOMPARE(note.appendRefusal(), Refusal::None);
            addLines(note, QStringLiteral("1*1"), false);
            QCOMPARE(note.appendRefusal(), Refusal::OneLineOnly);
            // A discount is a line too.
            QCOMPARE(note.addDiscount(Mode::Percent, 10, QString()), Refusal::OneLineOnly);
            QCOMPARE(note.lineCount(), 1);
            QVERIFY(!note.hasDiscount());
        }
        InvoiceDocument debit(true);
        debit.setType(1);
        // The message names the kind of document, so it depends on the type and VAT mode of this
        // object, while refusalCaption is called without one.
        QCOMPARE(debit.refusalText(Refusal::OneLineOnly),
            QStringLiteral("При ДАНЪЧНО ДЕБИТНО ИЗВЕСТИЕ можете да въвеждате само 1 ред в документа!"));
    }

    void discountState()
    {
        InvoiceDocument doc(true);
        QVERIFY(!doc.discountPossible());
        addLines(doc, QStringLiteral("1*100;2*11.7"), false);
        // A percentage may go up to 40, while an amount may go up to the whole base, here 100 + 2
        // x 11.7 = 123.4.
        QCOMPARE(doc.discountMaximum(Mode::Percent), 40.0);
        QCOMPARE(doc.discountMaximum(Mode::Amount), 123.4);
        QCOMPARE(doc.addDiscount(Mode::Percent, 10, QStringLiteral("Редовен клиент")), Refusal::None);
        // A discount is stored as an ordinary last line with a negative price: 10 % of 123.40 is
        // 12.34.
        QCOMPARE(doc.lines().last().price, -12.34);
        QCOMPARE(doc.lines().last().item, QStringLiteral("Отстъпка 10,00% - Редовен клиент"));
        QCOMPARE(doc.discountText(), doc.lines().last().item);

        // Nothing else may be added, changed or removed...
        QCOMPARE(doc.appendRefusal(), Refusal::DiscountPresent);
        QCOMPARE(doc.editRefusal(), Refusal::DiscountPresent);
        QCOMPARE(doc.removeRefusal(0), Refusal::DiscountPresent);
        // remove() enforces the refusal itself, so calling it without asking removeRefusal() first
        // leaves the two goods lines and the discount in place.
        doc.remove(0);
        QCOMPARE(doc.lineCount(), 3);
        QCOMPARE(InvoiceDocument::refusalCaption(Refusal::DiscountPresent), QStringLiteral("Съобщение"));
        QVERIFY(doc.refusalText(Refusal::DiscountPresent).startsWith(QStringLiteral("След въвеждане на отстъпката")));

        // ... until the discount line goes.
        QCOMPARE(doc.removeRefusal(2), Refusal::None);
        doc.remove(2);
        QVERIFY(!doc.hasDiscount());
        QCOMPARE(doc.appendRefusal(), Refusal::None);
        QCOMPARE(doc.editRefusal(), Refusal::None);
        QCOMPARE(doc.base(), 123.4);
    }

    // The mode travels as an int, 0 for percent and 1 for amount, so DiscountMode needs no
    // meta-type declaration. The text shows the value for a percentage, with two decimals and a
    // comma, but not for an amount.
    void discountItems_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("item");
        QTest::newRow("percent") << 0 << 10.0 << ""
                                 << "Отстъпка 10,00%";
        QTest::newRow("fractional percent") << 0 << 12.5 << ""
                                            << "Отстъпка 12,50%";
        QTest::newRow("amount") << 1 << 5.0 << ""
                                << "Отстъпка";
        // The alphabet has exactly 30 letters. With the 8 of the word for discount and 3 for the
        // separator the item is 41 characters long, and none of it may be cut.
        const QString reason = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъьюя").left(30);
        QTest::newRow("30-character reason") << 1 << 5.0 << reason << QStringLiteral("Отстъпка - ") + reason;
    }

    void discountItems()
    {
        QFETCH(int, mode);
        QFETCH(double, value);
        QFETCH(QString, reason);
        QFETCH(QString, item);
        QCOMPARE(InvoiceDocument::discountItem(mode == 0 ? Mode::Percent : Mode::Amount, value, reason), item);
        if (reason.size() == 30)
            QCOMPARE(item.size(), 41);
    }

    // An amount above the base is lowered to the base: 80 off 50 becomes a line of -50, and the
    // total stops at zero.
    void discountValuesStayInRange()
    {
        InvoiceDocument doc(false);
        addLines(doc, QStringLiteral("1*50"), false);
        doc.addDiscount(Mode::Amount, 80, QString());
        QCOMPARE(doc.lines().last().price, -50.0);
        QCOMPARE(doc.total(), 0.0);
    }

    // typeChangeDeletesLines() lets a caller find out beforehand that something would be lost;
    // setType() itself then drops the lines and the discount without asking.
    void typeChange()
    {
        InvoiceDocument doc(true);
        QVERIFY(!doc.typeChangeDeletesLines());
        addLines(doc, QStringLiteral("1*100"), false);
        doc.addDiscount(Mode::Amount, 10, QString());
        QVERIFY(doc.typeChangeDeletesLines());
        doc.setType(2);
        QCOMPARE(doc.type(), 2);
        QCOMPARE(doc.typeName(), QStringLiteral("ДАНЪЧНО КРЕДИТНО ИЗВЕСТИЕ"));
        QCOMPARE(doc.lineCount(), 0);
        QVERIFY(!doc.hasDiscount());
        QCOMPARE(doc.total(), 0.0);
        QCOMPARE(InvoiceDocument::typeNames(false),
            QStringList({ "ОПРОСТЕНА ФАКТУРА", "ДЕБИТНО ИЗВЕСТИЕ", "КРЕДИТНО ИЗВЕСТИЕ" }));
    }

    // A note must name the invoice it amends by both number and date; either one alone still
    // counts as missing. A plain invoice needs neither.
    void amendedInvoice()
    {
        InvoiceDocument doc(true);
        QVERIFY(!doc.amendedInvoiceMissing());
        for (int type : { 1, 2 }) {
            doc.setType(type);
            // The second pass reuses the document, so the values set in the first have to be
            // cleared.
            doc.amendedNumber.clear();
            doc.amendedDate = QDate();
            QVERIFY(doc.amendedInvoiceMissing());
            doc.amendedNumber = QStringLiteral("57");
            QVERIFY(doc.amendedInvoiceMissing());
            doc.amendedDate = QDate(2026, 2, 27);
            QVERIFY(!doc.amendedInvoiceMissing());
        }
    }

    // Setting the mode it already has keeps the lines; a real change deletes them, and the payment
    // follows the total down to zero.
    void vatRegistrationChangeDeletesLines()
    {
        InvoiceDocument doc(true);
        addLines(doc, QStringLiteral("1*100"), false);
        doc.setVatMode(true);
        QCOMPARE(doc.lineCount(), 1);
        doc.setVatMode(false);
        QCOMPARE(doc.lineCount(), 0);
        QCOMPARE(doc.payment().cash(), 0.0);
    }

    // Cash and bank add up to the total after each step, and at least one stays ticked. The object
    // starts with cash alone ticked. The steps build on one another, so moving or removing one
    // changes what the later checks see.
    void paymentSplit()
    {
        PaymentSplit p;
        p.setTotal(100);
        QCOMPARE(p.cash(), 100.0);
        QCOMPARE(p.bank(), 0.0);

        // Unticking cash ticks the bank and moves the whole total there.
        p.setCashTicked(false);
        QVERIFY(p.bankTicked());
        QCOMPARE(p.cash(), 0.0);
        QCOMPARE(p.bank(), 100.0);

        // Both ticked: one part typed, the other the rest, either way round.
        p.setCashTicked(true);
        QCOMPARE(p.cash(), 0.0);
        QCOMPARE(p.bank(), 100.0);
        p.setCash(30);
        QCOMPARE(p.bank(), 70.0);
        p.setBank(45.55);
        QCOMPARE(p.cash(), 54.45);
        // Never more than the total.
        p.setCash(130);
        QCOMPARE(p.cash(), 100.0);
        QCOMPARE(p.bank(), 0.0);

        // Unticking the bank gives the whole total to cash.
        p.setBank(40);
        p.setBankTicked(false);
        QVERIFY(p.cashTicked());
        QCOMPARE(p.bank(), 0.0);
        QCOMPARE(p.cash(), 100.0);

        // A new total with both ticked goes to cash; with the bank alone, to the bank.
        p.setBankTicked(true);
        // A typed split does not survive a new total: with both ticked, all 80 goes to cash.
        p.setTotal(80);
        QCOMPARE(p.cash(), 80.0);
        QCOMPARE(p.bank(), 0.0);
        p.setCashTicked(false);
        p.setTotal(60);
        QCOMPARE(p.bank(), 60.0);
        QCOMPARE(p.cash(), 0.0);
    }

    // Codes of 9, 10 and 13 digits are accepted, and other lengths, including none, are refused. A
    // missing VAT number is filled with BG and the first nine digits, except for ten digits, which
    // belong to a person. A VAT number already typed is left alone.
    void codeLeave_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("vatAfter");
        QTest::newRow("9 digits") << "123456789"
                                  << "" << true << "BG123456789";
        QTest::newRow("13 digits") << "1234567890123"
                                   << "" << true << "BG123456789";
        QTest::newRow("10 digits: a person, no VAT number") << "1234567890"
                                                            << "" << true << "";
        QTest::newRow("a private person") << "0000000000"
                                          << "" << true << "";
        QTest::newRow("11 digits stay") << "12345678901"
                                        << "" << false << "";
        QTest::newRow("empty stays") << ""
                                     << "" << false << "";
        QTest::newRow("typed VAT kept") << "123456789"
                                        << "DE987654321" << true << "DE987654321";
        QTest::newRow("blank VAT filled") << "123456789"
                                          << "  " << true << "BG123456789";
    }

    void codeLeave()
    {
        QFETCH(QString, code);
        QFETCH(QString, vat);
        QFETCH(bool, accepted);
        QFETCH(QString, vatAfter);
        const InvoiceDocument::CodeLeave leave = InvoiceDocument::leaveCode(code, vat);
        QCOMPARE(leave.accepted, accepted);
        QCOMPARE(leave.vat.trimmed(), vatAfter.trimmed());
    }

    // Unlike leaveCode, this lower-level rule does build a number from a ten-digit code. The
    // exception for persons therefore has to be made by the caller.
    void vatFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<bool>("lengthAccepted");
        QTest::newRow("EIK") << "123456789"
                             << "BG123456789" << true;
        QTest::newRow("personal number") << "8001011234"
                                         << "BG8001011234" << true;
        QTest::newRow("branch EIK") << "1234567890123"
                                    << "BG123456789" << true;
        QTest::newRow("foreign length") << "12345678"
                                        << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void vatFromCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, vat);
        QFETCH(bool, lengthAccepted);
        QCOMPARE(ClientRules::vatFromCode(code), vat);
        QCOMPARE(ClientRules::codeLengthAccepted(code), lengthAccepted);
    }

    // An empty contact is replaced by the client's responsible person as receiver, and an empty
    // VAT number by one made from the code.
    void takeClient_data()
    {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("vatAfter");
        QTest::addColumn<QString>("receivedBy");
        QTest::addColumn<bool>("complete");
        QTest::newRow("all given") << "BG111222333"
                                   << "Мария Петрова"
                                   << "София"
                                   << "BG111222333"
                                   << "Мария Петрова" << true;
        QTest::newRow("VAT from the code, MOL receives") << ""
                                                         << ""
                                                         << "София"
                                                         << "BG123456789"
                                                         << "Иван Иванов" << true;
        QTest::newRow("no address") << ""
                                    << ""
                                    << ""
                                    << "BG123456789"
                                    << "Иван Иванов" << false;
    }

    void takeClient()
    {
        QFETCH(QString, vat);
        QFETCH(QString, contact);
        QFETCH(QString, adres);
        QFETCH(QString, vatAfter);
        QFETCH(QString, receivedBy);
        QFETCH(bool, complete);
        // The values are given by position, so their order must follow the declaration of Client:
        // number, name, address, code, responsible person, contact, VAT.
        const Client client { 7, QStringLiteral("Фирма ООД"), adres, QStringLiteral("1234567890123"),
            QStringLiteral("Иван Иванов"), contact, vat };
        InvoiceDocument doc(true);
        // A false result means that data such as the address is missing, not that the client was
        // rejected: the checks below hold for that row too.
        QCOMPARE(doc.takeClient(client), complete);
        QCOMPARE(doc.clientId, 7LL);
        QCOMPARE(doc.recipient.name, QStringLiteral("Фирма ООД"));
        // recipient.id carries the registration code, with all 13 digits, while the client's own
        // number goes to clientId.
        QCOMPARE(doc.recipient.id, QStringLiteral("1234567890123"));
        QCOMPARE(doc.recipient.vat, vatAfter);
        QCOMPARE(doc.receivedBy, receivedBy);
    }

    // Groups are of four characters and the last may be shorter: 22 characters give five groups
    // and a pair. No space follows the last group.
    void ibanGroups_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("Bulgarian") << "BG80BNBG96611020345678"
                                   << "BG80 BNBG 9661 1020 3456 78";
        QTest::newRow("one left") << "BG80B"
                                  << "BG80 B";
        QTest::newRow("empty") << ""
                               << "";
    }

    void ibanGroups()
    {
        QFETCH(QString, iban);
        QFETCH(QString, grouped);
        QCOMPARE(BankAccount::grouped(iban), grouped);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInvoiceDocument)
#include "test_invoice_document.moc"
