#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QList>
#include <QString>

#include <optional>

class InvoiceDocument;
class PrintDispatch;
struct CurrentSettings;

// The printed invoice (and debit or credit note): invoice_template.html from the
// data folder, filled from the document as it was recorded, the original sheet
// and one copy, printed on the printer the operator chooses.
//
// Everything on the paper comes from the document itself (its date, its VAT
// registration, its parties, its receipt block and bank account), never from
// today's settings: a reprint says what the original said. Only the logo and
// the advertising are today's.
namespace InvoicePrint {

inline const QString templateName = QStringLiteral("invoice_template.html");
inline const QString stocksBegin = QStringLiteral("<!-- begin of the list of stocks -->");
inline const QString stocksEnd = QStringLiteral("<!-- end of the list of stocks -->");
inline const QString invoiceEnd = QStringLiteral("<!-- end of the invoice -->");
// The first of the message block's five lines.
inline const QString messageBlock = QStringLiteral("<div id=\"id_message\"");
inline constexpr int messageLines = 5;
// The mark of the original sheet; the copy prints without it.
inline const QString originalMark = QStringLiteral("ОРИГИНАЛ");

// Why a firm without VAT registration charges none.
QString exemptionText();
// "ДДС 20 %", or "ДДС" on the paper of a firm that charges none.
QString vatLabel(const InvoiceDocument &document);
// "Към фактура № 0000000042 от 10.12.2026" on a debit or credit note; empty on
// an invoice.
QString amendedInvoice(const InvoiceDocument &document);
// The recipient's code as the paper names it: none for a private person,
// whose stored code only stands for the absence of one.
QString recipientCode(const InvoiceDocument &document);
// The captions of the total and of the amounts in words: a credit note's money
// goes back to the recipient, so it asks no payment and says what was refunded.
QString totalCaption(const InvoiceDocument &document);
QString cashCaption(const InvoiceDocument &document);
QString bankCaption(const InvoiceDocument &document);
// A unit price with two decimals, or with as many more (up to six) as it has:
// a price worked out from one typed with VAT keeps the decimals the line sum
// was computed with.
QString priceFigure(double price);

// The document's placeholders and their values; the advertising is HTML and
// comes apart, in advertisingValues.
DocumentTemplate::Values values(const InvoiceDocument &document, const CurrentSettings &settings);
DocumentTemplate::Values advertisingValues(const CurrentSettings &settings);
// One row per line, numbered from 1 in the order of the lines.
QList<DocumentTemplate::Values> rows(const InvoiceDocument &document);

// "Invoice № 0000000057 - 16.12.2026": the print job's name.
QString jobName(const InvoiceDocument &document);
DocumentJob job(const InvoiceDocument &document);

// Fills `paper`: the message block goes when the document charged VAT, the
// rows of the supplier's VAT number and of the bank account go when the paper
// has none to name (a supplier not registered for VAT, a document paid in
// cash), the sheet is copied without its original mark, then every placeholder is filled
// in one pass (a value typed with a placeholder's text, or with a percent sign,
// prints as typed) and the rows of each sheet are put in. Missing sheet or
// stock markers say "Error" and print the paper without the copy or the rows.
bool fill(DocumentTemplate &paper, const InvoiceDocument &document, const CurrentSettings &settings);

// Loads the template from `dataFolder`, fills it with the current settings'
// logo and prints it. A cancelled printer choice warns that the document is
// recorded all the same, except in a reprint.
DocumentOutcome print(
    const InvoiceDocument &document, bool reprint, const QString &dataFolder, PrintDispatch &dispatch);

// "0000001005.pdf": the name of a document's PDF file.
QString pdfName(const InvoiceDocument &document);

// The same paper as print gives the printer (the original sheet and the copy,
// the current settings' logo), written as a PDF file at `pdfPath` without any
// dialog. `dispatch` must wait for its program (PrintDispatch::waitingStarter);
// Printed means the file is there. A missing template or printing program
// has its message shown, as in print; a file that did not come out says
// nothing (NotWritten).
DocumentOutcome writePdf(
    const InvoiceDocument &document, const QString &dataFolder, PrintDispatch &dispatch, const QString &pdfPath);

} // namespace InvoicePrint
