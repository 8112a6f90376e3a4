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

} // namespace

double storedNet(const InvoiceDocument &document)
{
    // The base as printed: the register's value with VAT then equals the total on the paper.
    return document.vatMode() ? document.base() : Money::round2(document.base() / (1 + InvoiceDocument::vatRate));
}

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
        document.number = InvoiceNumbering::next(db, settings).value_or(std::max<qlonglong>(1, document.number));
    }
    const QString factNo = InvoiceNumbering::padded(document.number);
    const PaymentSplit &payment = document.payment();
    const InvoiceParty &to = document.recipient;
    const bool amends = document.amendsInvoice();
    // The amended invoice's number as every number is written: ten digits.
    QString reference = document.amendedNumber.trimmed();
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
            { QStringLiteral("refData"), amends ? QVariant(document.amendedDate) : QVariant() } });
    for (const InvoiceLine &line : document.lines()) {
        db.insert(lines,
            { { QStringLiteral("idFact"), document.number }, { QStringLiteral("FactNo"), factNo },
                { QStringLiteral("Stooka"), line.item }, { QStringLiteral("Merka"), line.unit },
                { QStringLiteral("EUPrice"), line.price }, { QStringLiteral("Amnt"), line.quantity } });
    }
    FactIssuedTable::raise(db, document.number);
    tx.commit();
    return InvoiceNumbering::raiseMark(settings, document.number);
}

std::optional<Stored> load(const Database &db, qlonglong headerId)
{
    Statement h = db.prepare(QStringLiteral(
        "SELECT idFact, FactNo, idType, data, ClientName, ClientAdres, ClientMOL, ClientBul, clientVat, idClient, "
        "endSum, sumCash, sumBank, idBank, Anulated, vatMode, refFactNo, refData FROM FactData WHERE id = ?"));
    h.bindAll({ headerId });
    if (!h.step())
        return std::nullopt;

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
    Stored s { headerId, h.integer(14) != 0, h.isNull(9) ? 0 : h.integer(9), InvoiceDocument(vatMode, h.date(3)) };
    InvoiceDocument &doc = s.document;
    const int type = int(h.integer(2));
    doc.setType(type >= 0 && type <= 2 ? type : 0);
    for (InvoiceLine &line : stored) {
        line.id = -1;
        doc.post(line, false);
    }
    doc.number = h.integer(0);
    doc.recipient = { h.text(4), h.text(5), h.text(7), h.text(6), h.text(8) };
    doc.clientId = s.clientId;
    doc.bankAccountId = h.isNull(13) ? 0 : h.integer(13);
    doc.amendedNumber = h.text(16);
    doc.amendedDate = h.date(17);
    const double cash = h.real(11);
    const double bank = h.real(12);
    PaymentSplit &payment = doc.payment();
    // At least one way stays ticked; with both, the stored cash part is typed
    // and the bank part is the rest of the total, as it was recorded.
    payment.setBankTicked(bank > 0);
    payment.setCashTicked(cash > 0 || bank <= 0);
    if (payment.cashTicked() && payment.bankTicked())
        payment.setCash(cash);
    return s;
}

void updatePayment(Database &db, qlonglong headerId, double cash, double bank, qlonglong bankAccountId)
{
    db.update(header,
        { { QStringLiteral("sumCash"), cash }, { QStringLiteral("sumBank"), bank },
            { QStringLiteral("idBank"), bankAccountId } },
        QStringLiteral("id = ?"), { headerId });
}

} // namespace InvoiceRecord
