/*
 * Stores an issued document, reads it back for a reprint and writes what the reprint changed.
 * Recording settles the number before anything is written, because the header, the lines and the
 * marks all carry it. Loading reads header and lines first, settles the VAT mode from them, and
 * only then builds the document and posts the lines into it. A reprint's update puts two states of
 * one document through the same list of fields and writes the differences to the header alone.
 */
#include "invoice/InvoiceRecord.h"

#include "common/Money.h"
#include "invoice/InvoiceNumbering.h"
#include "store/Database.h"
#include "store/FactIssuedTable.h"
#include "store/Transaction.h"

#include <cmath>

namespace InvoiceRecord {

namespace {

const QString header = QStringLiteral("FactData");
const QString lines = QStringLiteral("FactStocks");

// The fields a reprint may change, with their values in `document`.
QList<QPair<QString, QVariant>> reprintable(const InvoiceDocument &document)
{
    const PaymentSplit &payment = document.payment();
    // A way that is not ticked counts as nothing paid: a reprint changed from bank to cash writes
    // 0 to sumBank and so 0 to idBank.
    const double bank = payment.bankTicked() ? payment.bank() : 0.0;
    const InvoiceBankText account = document.printedBank();
    // updateReprint compares two of these lists position by position, so the fields and their
    // order must not depend on the document.
    return {
        { QStringLiteral("sumCash"), payment.cashTicked() ? payment.cash() : 0.0 },
        { QStringLiteral("sumBank"), bank },
        { QStringLiteral("idBank"), bank > 0 ? document.bankAccountId : 0 },
        { QStringLiteral("bankName"), account.bank },
        { QStringLiteral("bankIBAN"), account.iban },
        { QStringLiteral("bankBIC"), account.bic },
        { QStringLiteral("datePol"), document.receivedOn },
        { QStringLiteral("Poluchatel"), document.receivedBy },
        { QStringLiteral("LK"), document.idCard },
        { QStringLiteral("place"), document.place },
        { QStringLiteral("systavil"), document.compiler },
    };
}

} // namespace

// Example without VAT registration: final prices adding up to 100.00 are stored as 100.00 / 1.2 =
// 83.33.
double storedNet(const InvoiceDocument &document)
{
    // The base as printed: the register's value with VAT then equals the total on the paper.
    return document.vatMode() ? document.base() : Money::round2(document.base() / (1 + InvoiceDocument::vatRate));
}

// The margin is just over half a cent, the most that rounding to the cent can move a sum. Lines of
// 83.33 beside a stored 83.33 give true; lines of 100.00 beside it give false. Two zeros also give
// true.
bool inferredVatMode(double linesSum, double endSum)
{
    return std::abs(linesSum - endSum) < 0.006;
}

bool record(Database &db, SettingsStore *settings, InvoiceDocument &document)
{
    Transaction tx(db);
    // Another program may have issued the number since the editor opened; the
    // marks cover the documents a reset or an older archive took away.
    if (document.number <= 0 || InvoiceNumbering::isTaken(db, document.number)
        || document.number <= InvoiceNumbering::lastIssued(db, settings)) {
        // The new number goes into the document itself, so the caller holds the one that was
        // stored. With no next number to be had, the document keeps its own, raised to 1 if it was
        // zero or negative.
        document.number = InvoiceNumbering::next(db, settings).value_or(std::max<qlonglong>(1, document.number));
    }
    // Taken only now, when the number no longer changes: the header and the lines store it both as
    // a figure and as this text.
    const QString factNo = InvoiceNumbering::padded(document.number);
    const PaymentSplit &payment = document.payment();
    const InvoiceParty &to = document.recipient;
    const InvoiceParty &from = document.publisher;
    const InvoiceBankText account = document.printedBank();
    const bool amends = document.amendsInvoice();
    // The amended invoice's number as every number is written: ten digits.
    QString reference = document.amendedNumber.trimmed();
    // Only a positive number of at most ten characters is padded: 42 becomes 0000000042. Zero, a
    // longer number or text with letters is stored as typed, without the outer spaces.
    bool numeric = false;
    const qlonglong referenced = reference.toLongLong(&numeric);
    if (numeric && referenced > 0 && reference.size() <= InvoiceNumbering::digits)
        reference = InvoiceNumbering::padded(referenced);
    db.insert(header,
        { { QStringLiteral("idFact"), document.number }, { QStringLiteral("FactNo"), factNo },
            { QStringLiteral("ClientName"), to.name }, { QStringLiteral("ClientAdres"), to.adres },
            { QStringLiteral("ClientMOL"), to.mol }, { QStringLiteral("ClientBul"), to.id },
            { QStringLiteral("clientVat"), to.vat }, { QStringLiteral("data"), document.date() },
            { QStringLiteral("endSum"), storedNet(document) },
            { QStringLiteral("sumCash"), payment.cashTicked() ? payment.cash() : 0.0 },
            { QStringLiteral("sumBank"), payment.bankTicked() ? payment.bank() : 0.0 },
            { QStringLiteral("Deleted"), QString() }, { QStringLiteral("Anulated"), false },
            { QStringLiteral("idBank"), document.bankAccountId }, { QStringLiteral("idClient"), document.clientId },
            { QStringLiteral("idType"), document.type() }, { QStringLiteral("vatMode"), document.vatMode() },
            { QStringLiteral("refFactNo"), amends ? reference : QString() },
            { QStringLiteral("refData"), amends ? QVariant(document.amendedDate) : QVariant() },
            { QStringLiteral("pubFirm"), from.name }, { QStringLiteral("pubAdres"), from.adres },
            { QStringLiteral("pubBul"), from.id }, { QStringLiteral("pubVat"), from.vat },
            { QStringLiteral("pubMOL"), from.mol }, { QStringLiteral("datePol"), document.receivedOn },
            { QStringLiteral("Poluchatel"), document.receivedBy }, { QStringLiteral("LK"), document.idCard },
            { QStringLiteral("place"), document.place }, { QStringLiteral("systavil"), document.compiler },
            { QStringLiteral("bankName"), account.bank }, { QStringLiteral("bankIBAN"), account.iban },
            { QStringLiteral("bankBIC"), account.bic } });
    // load reads the lines back by ascending id, so the order of these inserts is the order on a
    // reprint.
    for (const InvoiceLine &line : document.lines()) {
        db.insert(lines,
            { { QStringLiteral("idFact"), document.number }, { QStringLiteral("FactNo"), factNo },
                { QStringLiteral("Stooka"), line.item }, { QStringLiteral("Merka"), line.unit },
                { QStringLiteral("EUPrice"), line.price }, { QStringLiteral("Amnt"), line.quantity } });
    }
    // Inside the transaction, so the number and its mark are committed together or not at all.
    FactIssuedTable::raise(db, document.number);
    tx.commit();
    // The settings store is not covered by the transaction: a mark raised there earlier would
    // outlive a failed commit and pass over an unused number.
    return InvoiceNumbering::raiseMark(settings, document.number);
}

std::optional<Stored> load(const Database &db, qlonglong headerId)
{
    // The fields are read by position further down (10 is endSum, 15 vatMode, 18 pubFirm); a
    // column put in between shifts those after it.
    Statement h = db.prepare(QStringLiteral(
        "SELECT idFact, FactNo, idType, data, ClientName, ClientAdres, ClientMOL, ClientBul, clientVat, idClient, "
        "endSum, sumCash, sumBank, idBank, Anulated, vatMode, refFactNo, refData, pubFirm, pubAdres, pubBul, "
        "pubVat, pubMOL, datePol, Poluchatel, LK, place, systavil, bankName, bankIBAN, bankBIC "
        "FROM FactData WHERE id = ?"));
    h.bindAll({ headerId });
    if (!h.step())
        return std::nullopt;

    // The lines wait in a list because the document is built with its VAT mode, and that may have
    // to be inferred from their sum.
    double linesSum = 0;
    QList<InvoiceLine> stored;
    Statement l = db.prepare(
        QStringLiteral("SELECT Stooka, Merka, EUPrice, Amnt FROM FactStocks WHERE idFact = ? ORDER BY id"));
    l.bindAll({ h.integer(0) });
    while (l.step()) {
        InvoiceLine line;
        line.item = l.text(0);
        line.unit = l.text(1);
        line.price = l.real(2);
        line.quantity = l.real(3);
        linesSum += line.sum();
        stored.append(line);
    }

    const double endSum = h.real(10);
    // Documents of this version say how they were made; older ones are told
    // by their figures.
    const bool vatMode = h.isNull(15) ? inferredVatMode(linesSum, endSum) : h.integer(15) != 0;
    Stored s { headerId, h.integer(14) != 0, h.isNull(9) ? 0 : h.integer(9), false,
        InvoiceDocument(vatMode, h.date(3)) };
    InvoiceDocument &doc = s.document;
    const int type = int(h.integer(2));
    // A type outside 0 to 2 is read as an invoice.
    doc.setType(type >= 0 && type <= 2 ? type : 0);
    for (InvoiceLine &line : stored) {
        line.id = -1;
        doc.post(line, false);
    }
    doc.number = h.integer(0);
    // The party is filled in the order name, address, code, MOL, VAT number, which is not the
    // order of the select: hence 7 before 6 here and 22 before 21 for the publisher.
    doc.recipient = { h.text(4), h.text(5), h.text(7), h.text(6), h.text(8) };
    doc.clientId = s.clientId;
    doc.bankAccountId = h.isNull(13) ? 0 : h.integer(13);
    doc.amendedNumber = h.text(16);
    doc.amendedDate = h.date(17);
    // A document of this version names its supplier; the rest of its paper
    // may well be empty (no identity card, paid in cash).
    s.paperKept = !h.isNull(18) && !h.text(18).isEmpty();
    if (s.paperKept) {
        doc.publisher = { h.text(18), h.text(19), h.text(20), h.text(22), h.text(21) };
        doc.receivedOn = h.text(23);
        doc.receivedBy = h.text(24);
        doc.idCard = h.text(25);
        doc.place = h.text(26);
        doc.compiler = h.text(27);
        doc.bankText = { h.text(28), h.text(29), h.text(30) };
    }
    const double cash = h.real(11);
    const double bank = h.real(12);
    PaymentSplit &payment = doc.payment();
    // At least one way stays ticked; with both, the stored cash part is typed
    // and the bank part is the rest of the total, as it was recorded.
    payment.setBankTicked(bank > 0);
    // Cash 0 and bank 0 leave cash ticked; cash 30 and bank 70 tick both, and only then is the 30
    // typed in.
    payment.setCashTicked(cash > 0 || bank <= 0);
    if (payment.cashTicked() && payment.bankTicked())
        payment.setCash(cash);
    return s;
}

bool updateReprint(Database &db, qlonglong headerId, const InvoiceDocument &opened, const InvoiceDocument &printed)
{
    const QList<QPair<QString, QVariant>> before = reprintable(opened);
    const QList<QPair<QString, QVariant>> after = reprintable(printed);
    QList<QPair<QString, QVariant>> changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i).second != before.at(i).second)
            changed.append(after.at(i));
    }
    // Nothing differs, so the update, which would have no field to set, is left out.
    if (changed.isEmpty())
        return false;
    db.update(header, changed, QStringLiteral("id = ?"), { headerId });
    return true;
}

} // namespace InvoiceRecord
