/*
 * Turns the number of an order or a contract into the recipient and one line of an invoice, or
 * into a refusal text. take() checks the typed digits and hands over to fromOrder() or
 * fromContract(), which load the record, test that it can be invoiced, settle the amount and let
 * filled() assemble the result. The item text is both what is printed and the key by which names()
 * and invoicedOn() recognise a record later, so a change to its opening words would hide the lines
 * already stored under the old ones.
 */
#include "invoice/InvoiceSource.h"

#include "common/Format.h"
#include "common/Money.h"
#include "common/Text.h"
#include "invoice/InvoiceNumbering.h"
#include "secondhand/Consignment.h"
#include "service/ServiceOrder.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Statement.h"

#include <algorithm>

namespace InvoiceSource {

namespace {

// The head of a line's item text, up to the record's number.
QString itemHead(Kind kind)
{
    return kind == Kind::Order ? QStringLiteral("Сервизна поръчка No ") : QStringLiteral("По договор консигнация No ");
}

int itemWidth()
{
    // The limit is that of the database field the text is stored in. It is looked up on the first
    // call and kept, since fit() asks for it with every text.
    static const int width = Schema::field(QStringLiteral("FactStocks"), QStringLiteral("Stooka"))->width;
    return width;
}

// `text` cut to `length` characters without a blank or half a character at the end.
QString cut(const QString &text, qsizetype length)
{
    // left() returns the whole text for a negative length, so the length is raised to 0 first;
    // fit() does pass a negative one when less than a separator's room is left.
    QString part = text.left(std::max<qsizetype>(length, 0));
    // A character outside the basic plane takes two QChars; when the cut falls between them, the
    // first half is dropped too.
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    while (!part.isEmpty() && part.back().isSpace())
        part.chop(1);
    return part;
}

const QString separator = QStringLiteral("; ");

// head, "; " and name, tail and note within the item's width: the name gives
// way first, then the note; only when head and tail alone are too long does
// the end go. A name left empty goes with its separator.
QString fit(const QString &head, const QString &name, const QString &tail, const QString &note)
{
    // Two passes: with the note, then without it. With a width of 50, a head of 30, a tail of 10
    // and a note of 14 the first pass has room -4 and is skipped; the second has room 10, which
    // leaves 8 characters for the name after its separator.
    const int width = itemWidth();
    for (const QString &end : { note, QString() }) {
        const qsizetype room = width - (head.size() + tail.size() + end.size());
        if (room < 0)
            continue;
        // The name is the only part shortened here, so a note that fits is kept even when it
        // leaves no room for the name.
        const QString kept = cut(name, room - separator.size());
        return head + (kept.isEmpty() ? QString() : separator + kept) + tail + end;
    }
    return cut(head + tail, width);
}

Taken refusedWith(const QString &text)
{
    // Only the refusal is set; it must not be empty, because refused() tells the two outcomes
    // apart by it.
    Taken taken;
    taken.refusal = text;
    return taken;
}

Taken filled(const QString &name, const QString &adres, const QString &item, double price)
{
    Taken taken;
    // The order and the contract know the client by name only. A private
    // person has no VAT number: one made up would name someone else's.
    taken.recipient = { name, adres, privatePersonId, name, QString() };
    taken.receivedBy = name;
    taken.line.item = item;
    // The unit every other line is given.
    taken.line.unit = InvoiceDocument::units().first();
    // With a quantity of 1 the price is the whole amount of the order or the contract.
    taken.line.quantity = 1;
    taken.line.price = price;
    return taken;
}

Taken fromOrder(const Database &db, qlonglong number, const QString &typed, const Currency &document)
{
    const std::optional<ServiceOrder> order = ServiceOrder::load(db, number);
    if (!order)
        return refusedWith(QStringLiteral("Няма поръчка с този номер"));
    if (!order->payed)
        return refusedWith(
            QStringLiteral("Поръчка No") + typed + QStringLiteral(" не е платена, не може да се издаде фактура"));
    // The amount comes before the item text because its note becomes part of that text, while its
    // value becomes the price.
    const Amount amount = inDocumentCurrency(
        RecordCurrency::amountIn(db, RecordCurrency::orders(), order->idPor, QStringLiteral("Suma"), document),
        document);
    Taken taken = filled(
        order->clientNames, order->clientAdres, orderItem(order->idPor, order->porDate, amount.note), amount.value);
    // The number is taken from the record, so leading zeros typed by the operator do not reach it;
    // the refusals repeat the text as typed.
    taken.number = order->idPor;
    return taken;
}

Taken fromContract(const Database &db, qlonglong number, const QString &typed, const Currency &document)
{
    const std::optional<Consignment> contract = Consignments::findByContract(db, number);
    if (!contract)
        return refusedWith(QStringLiteral("Няма договор с този номер"));
    // A device given back to its owner has left the shop too, but nobody bought it.
    if (!contract->saled || ConsignmentState::of(*contract) == ConsignmentState::State::Returned)
        return refusedWith(
            QStringLiteral("По договор No") + typed + QStringLiteral(" няма продажба, не може да се издаде фактура"));
    // The amount is read by the record's own id, whereas the item text and the returned number use
    // the contract number the client knows.
    const Amount amount = inDocumentCurrency(RecordCurrency::amountIn(db, RecordCurrency::consignments(), contract->id,
                                                 QStringLiteral("SalePrice"), document),
        document);
    Taken taken = filled(contract->clientNames, contract->clientAdres,
        contractItem(contract->dogNo, contract->art, contract->serial, amount.note), amount.value);
    taken.number = contract->dogNo;
    return taken;
}

} // namespace

int noticeTime(Kind kind)
{
    return kind == Kind::Order ? 1000 : 3000;
}

Taken take(const Database &db, Kind kind, const QString &typed, const Currency &document)
{
    const bool order = kind == Kind::Order;
    // toLongLong() would also accept a sign, so the text is tested for digits before it is
    // converted.
    if (!Text::isDigits(typed))
        return refusedWith(order ? QStringLiteral("Некоректно въведен номер на поръчка")
                                 : QStringLiteral("Некоректно въведен номер на договор"));
    bool inRange = false;
    const qlonglong number = typed.toLongLong(&inRange);
    // Digits beyond any stored number name no record.
    if (!inRange)
        return refusedWith(
            order ? QStringLiteral("Няма поръчка с този номер") : QStringLiteral("Няма договор с този номер"));
    return order ? fromOrder(db, number, typed, document) : fromContract(db, number, typed, document);
}

Amount inDocumentCurrency(const RecordCurrency::Amount &kept, const Currency &document)
{
    // The value is passed on unchanged in both cases; only the note differs. An amount of 120.00
    // kept with 234.70 leva gives 120.00 and " (234,70 лв.)" on a euro document, and no note on
    // one in leva.
    if (!kept.leva || document.unit() != Currency::Unit::Euro)
        return { kept.value, QString() };
    return { kept.value, QStringLiteral(" (") + Currency::lev().amount(*kept.leva) + QLatin1Char(')') };
}

QString orderItem(qlonglong number, const QDate &date, const QString &note)
{
    // Number and date both stand in the head and there is no name, so the note is the first thing
    // to go when the text is too long.
    return fit(itemHead(Kind::Order) + QString::number(number) + QStringLiteral(" / ") + Format::formatDate(date),
        QString(), QString(), note);
}

QString contractItem(qlonglong number, const QString &art, const QString &serial, const QString &note)
{
    // The serial brings its own separator and travels as the tail, which fit() keeps whole while
    // the name is being shortened.
    const QString serialPart = serial.trimmed().isEmpty() ? QString() : separator + serial.trimmed();
    return fit(itemHead(Kind::Contract) + QString::number(number), art.trimmed(), serialPart, note);
}

bool names(const QString &item, Kind kind, qlonglong number)
{
    // The text must begin with the head and number, and then either end or go on with something
    // other than a digit.
    const QString head = itemHead(kind) + QString::number(number);
    // "No 5" is not "No 57".
    return item.startsWith(head) && (item.size() == head.size() || !item.at(head.size()).isDigit());
}

qlonglong invoicedOn(const Database &db, Kind kind, qlonglong number)
{
    // A document without an annulment mark counts as valid. Sorting by number makes the first
    // match the lowest numbered document.
    Statement st = db.prepare(
        QStringLiteral("SELECT d.idFact, s.Stooka FROM FactStocks s JOIN FactData d ON d.idFact = s.idFact "
                       "WHERE s.Stooka LIKE ? AND (d.Anulated IS NULL OR d.Anulated = 0) ORDER BY d.idFact"));
    // The pattern is only a coarse filter: for number 5 it also lets through the lines of 57 and
    // 512, which names() rejects in the loop below.
    st.bindAll({ itemHead(kind) + QString::number(number) + QLatin1Char('%') });
    while (st.step()) {
        if (names(st.text(1), kind, number))
            return st.integer(0);
    }
    return 0;
}

QString invoicedQuestion(Kind kind, qlonglong number, qlonglong invoice)
{
    // The Bulgarian words for order and contract differ in gender, so each needs its own form of
    // the participle in both endings.
    const bool order = kind == Kind::Order;
    QString text = (order ? QStringLiteral("Поръчка No") : QStringLiteral("Договор No")) + QString::number(number);
    if (invoice > 0)
        text += (order ? QStringLiteral(" вече е фактурирана с ") : QStringLiteral(" вече е фактуриран с "))
            + InvoiceNumbering::shown(invoice) + QLatin1Char('.');
    else
        text += order ? QStringLiteral(" вече е добавена в тази фактура.")
                      : QStringLiteral(" вече е добавен в тази фактура.");
    return text + QStringLiteral(" Желаете ли да продължите?");
}

// `present` is the name already on the invoice, `taken` the one from the record. Both are plain
// strings, so swapping them would compile and turn the question round.
QString recipientQuestion(Kind kind, qlonglong number, const QString &present, const QString &taken)
{
    const QString record = kind == Kind::Order ? QStringLiteral("Поръчка No") + QString::number(number)
                                               : QStringLiteral("Договор No") + QString::number(number);
    return record + QStringLiteral(" е на „") + taken + QStringLiteral("“, а получател във фактурата е „") + present
        + QStringLiteral("“.\r\rЖелаете ли получателят да стане „") + taken
        + QStringLiteral("“?\rПри „Не“ редът се добавя, а получателят остава.");
}

} // namespace InvoiceSource
