#pragma once

#include "invoice/InvoiceDocument.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;
class SettingsStore;

// An issued document in the database: its header in FactData, its lines in
// FactStocks. Recording writes both or neither; once recorded a document is
// only read back (to be printed again exactly as issued) and its payment split
// changed.
namespace InvoiceRecord {

// What the editor remembers in the settings store between documents, and what
// a reprint of a document that kept no paper takes from there.
inline const QString placeSetting = QStringLiteral("Fact place");
inline const QString compilerSetting = QStringLiteral("Fact systavil");
inline const QString bankSetting = QStringLiteral("idBank");

// A stored document, read back for a reprint.
struct Stored {
    qlonglong headerId = 0; // FactData.id
    bool annulled = false;
    qlonglong clientId = 0;
    // Whether the document keeps its paper: the supplier, the receipt block,
    // the place, the compiler and the bank account as printed. Documents
    // recorded by earlier versions do not; a reprint takes today's for them.
    bool paperKept = false;
    InvoiceDocument document; // number, date, type, VAT mode, recipient, lines, payment, paper
};

// Records `document` in one transaction: the number checked again (a number
// taken meanwhile, or one at or below a mark, gives way to the next free one,
// which `document` then carries), the header, every line in order and the
// database's mark of the last issued number. The mark of the settings is
// raised only after the commit. Throws StoreError, having stored nothing, when
// the database refuses any part. Returns false when the document is recorded
// but the settings did not keep their mark (the database's mark still holds it).
bool record(Database &db, SettingsStore *settings, InvoiceDocument &document);

// The net amount stored as the header's endSum: the printed base for a
// VAT-registered firm, else the final prices' sum less 20 % VAT, to the cent.
double storedNet(const InvoiceDocument &document);

// Whether a document stored without its VAT mode was made by a VAT-registered
// firm: its lines (net prices) then add up to the stored net amount, while a
// firm without registration stores lines with final prices beside a net
// amount a sixth lower.
bool inferredVatMode(double linesSum, double endSum);

// The document with header id `headerId`, or nothing when there is none.
std::optional<Stored> load(const Database &db, qlonglong headerId);

// The changes an issued document takes in a reprint: how it was paid and to
// which account, the receipt block, the place and the compiler. Writes only the
// fields in which `printed` differs from `opened` (the document as the reprint
// showed it), never the lines, type, VAT mode, recipient or amounts. Returns
// whether anything was written; throws StoreError when the database refuses.
bool updateReprint(Database &db, qlonglong headerId, const InvoiceDocument &opened, const InvoiceDocument &printed);

} // namespace InvoiceRecord
