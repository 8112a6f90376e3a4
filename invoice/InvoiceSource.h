#pragma once

#include "common/Currency.h"
#include "invoice/InvoiceDocument.h"
#include "store/RecordCurrency.h"

#include <QDate>
#include <QString>

class Database;

// A paid service order or a sold consignment contract, found by its number,
// as the recipient and the one line of an invoice. Nothing is written back:
// the same order or contract can be invoiced again, on several documents.
namespace InvoiceSource {

enum class Kind { Order, Contract };

// The ID of a recipient known only by name: the order and the contract carry
// no identification code.
inline const QString privatePersonId = QStringLiteral("0000000000");

// How long each kind's notices stay up, in milliseconds.
int noticeTime(Kind kind);

// What a number accepted in the recipient menu gives: either a refusal (the
// notice to show, nothing filled) or the recipient and the line.
struct Taken {
    QString refusal;
    InvoiceParty recipient;
    QString receivedBy; // "Получател" of the receipt block
    // Item, unit and quantity 1; the price is the amount with VAT in the
    // document's currency, to be posted as a price typed with VAT.
    InvoiceLine line;
    qlonglong number = 0; // the order's or the contract's number

    bool refused() const { return !refusal.isEmpty(); }
};

// Whether an item text names this order or contract, as the line it gives does.
bool names(const QString &item, Kind kind, qlonglong number);
// The number of the first valid (not annulled) document of the database that
// has a line for this order or contract; 0 when none has.
qlonglong invoicedOn(const Database &db, Kind kind, qlonglong number);
// "Поръчка No57 вече е фактурирана с № 0000001011. Желаете ли да продължите?";
// `invoice` 0: the document being composed has it already.
QString invoicedQuestion(Kind kind, qlonglong number, qlonglong invoice);
// Asked before the recipient of another client replaces the one typed.
QString recipientQuestion(Kind kind, qlonglong number, const QString &present, const QString &taken);

// Checks the typed number and reads the order (or contract) it binds to.
// `document` is the currency of the invoice being composed.
Taken take(const Database &db, Kind kind, const QString &typed, const Currency &document);

// An amount as its record keeps it (see RecordCurrency), in the document's
// currency. An amount agreed in leva on a document in euro is the euro one
// (at the fixed rate, to the cent; or the record's own once a step in euro
// converted it); `note` then tells the leva amount, for the item text.
struct Amount {
    double value = 0;
    QString note; // " (234,70 лв.)", or empty when nothing was converted
};
Amount inDocumentCurrency(const RecordCurrency::Amount &kept, const Currency &document);

// The item texts, within the item's width. When too long, the device name is
// shortened first (and left out with its separator when nothing of it fits),
// then the conversion note: the number, the date and the serial are what
// identify the order or the contract on the invoice. An empty device name or
// serial leaves no empty place between separators.
QString orderItem(qlonglong number, const QDate &date, const QString &note);
QString contractItem(qlonglong number, const QString &art, const QString &serial, const QString &note);

} // namespace InvoiceSource
