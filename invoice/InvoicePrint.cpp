/*
 * Fills the invoice template from a document and sends it to the printer or to a PDF file. print()
 * and writePdf() share job() and fillWithSettings(), so both routes carry the same content.
 * values() supplies what stands once on a sheet and rows() the invoice lines, while fill() applies
 * them in a fixed order: needless rows out, copy made, values in, lines in. The document is only
 * read, so whatever the paper shows must be in it, or in the settings, beforehand.
 */
#include "invoice/InvoicePrint.h"

#include "common/Currency.h"
#include "common/Format.h"
#include "common/Money.h"
#include "common/Prompt.h"
#include "common/Text.h"
#include "documents/AmountInWords.h"
#include "invoice/InvoiceDocument.h"
#include "invoice/InvoiceNumbering.h"
#include "settings/CurrentSettings.h"

#include <QRegularExpression>

#include <exception>

namespace InvoicePrint {

namespace {

const QString missingText = QStringLiteral("Не е намерен файла с макета за фактура");
// Also shown by fillWithSettings() when filling throws.
const QString loadErrorText = QStringLiteral("Грешка при зареждане на файла с макета за фактура");

// The editor gives the amended invoice's number as the operator typed it; on
// paper it looks like every other invoice number.
QString amendedNumber(const QString &typed)
{
    // Only plain digits with a positive value are padded: "57" becomes "0000000057", while "A-57"
    // or "0" is printed as typed, without outer spaces. The digit test also keeps out "+57", which
    // toLongLong() alone would accept.
    const QString number = typed.trimmed();
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    return Text::isDigits(number) && ok && value > 0 ? InvoiceNumbering::padded(value) : number;
}

QString inWords(bool ticked, double amount, const Currency &currency)
{
    // The tick decides, not the amount: a part that is not ticked leaves its place empty.
    return ticked ? AmountInWords::amountInWords(amount, currency) : QString();
}

// Removes the template's line that holds `placeholders` when it holds nothing
// else to fill: a row that would print a caption beside nothing. A line that
// also carries other values stays, with these left empty.
void removeRowOf(DocumentTemplate &paper, const QStringList &placeholders)
{
    // A letter must follow the percent sign, so a width such as "50%;" in the template is not
    // taken for a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("%[A-Za-z][A-Za-z-]*"));
    const QStringList &lines = paper.lines();
    for (const QString &line : lines) {
        // The row is found by the first placeholder alone; the others only say what else may stand
        // in it without saving it.
        if (!line.contains(placeholders.first()))
            continue;
        QRegularExpressionMatchIterator it = placeholder.globalMatch(line);
        while (it.hasNext()) {
            // With %iban and %bic given, a row holding just these two goes, but one that also
            // holds %place stays whole.
            if (!placeholders.contains(it.next().captured()))
                return;
        }
        // Only the first row found is judged, and the loop ends here, so it does not go on walking
        // the lines after one was taken out.
        paper.removeLines(placeholders.first(), 1);
        return;
    }
}

} // namespace

QString exemptionText()
{
    return QStringLiteral("Основание за неначисляване на ДДС: Член 113, ал.9 от ЗДДС / Нерегистрирано лице по ЗДДС");
}

QString vatLabel(const InvoiceDocument &document)
{
    if (!document.vatMode())
        return QStringLiteral("ДДС");
    // The label follows the rate used for the calculation: 0.2 × 100 gives "ДДС 20 %".
    return QStringLiteral("ДДС ") + QString::number(InvoiceDocument::vatRate * 100) + QStringLiteral(" %");
}

QString amendedInvoice(const InvoiceDocument &document)
{
    // Without a number nothing is printed, even if a date was given; without a valid date the
    // number stands alone.
    if (!document.amendsInvoice() || document.amendedNumber.trimmed().isEmpty())
        return {};
    QString text = QStringLiteral("Към фактура № ") + amendedNumber(document.amendedNumber);
    if (document.amendedDate.isValid())
        text += QStringLiteral(" от ") + Format::formatDate(document.amendedDate);
    return text;
}

QString recipientCode(const InvoiceDocument &document)
{
    return document.recipient.id.trimmed() == InvoiceDocument::privatePersonCode ? QString() : document.recipient.id;
}

// Only a credit note takes the refund wording here and in the two captions below; a debit note
// asks for payment as an invoice does.
QString totalCaption(const InvoiceDocument &document)
{
    return document.refunds() ? QStringLiteral("Сума за възстановяване") : QStringLiteral("Сума за плащане");
}

QString cashCaption(const InvoiceDocument &document)
{
    return document.refunds() ? QStringLiteral("Възстановено в брой, словом")
                              : QStringLiteral("Платено в брой, словом");
}

QString bankCaption(const InvoiceDocument &document)
{
    return document.refunds() ? QStringLiteral("Възстановено по банков път, словом")
                              : QStringLiteral("Платено по сметка, словом");
}

// Shows a unit price with at least two decimals where it has a fraction, and more only when they
// matter: "12,500000" is shortened to "12,50", while "8,333333" keeps all six.
QString priceFigure(double price)
{
    // Prices are stored to six decimals at most (a net price from a gross one).
    QString figure = Format::formatNumber(price, 6);
    // Without a comma the loop must not run, or the zeros of a whole number would go: "100" would
    // become "1".
    const qsizetype comma = figure.indexOf(QLatin1Char(','));
    while (comma >= 0 && figure.size() > comma + 3 && figure.endsWith(QLatin1Char('0')))
        figure.chop(1);
    return figure;
}

DocumentTemplate::Values values(const InvoiceDocument &document, const CurrentSettings &settings)
{
    // printedBank() rather than bankText: the account is named only when the payment includes a
    // bank part.
    const InvoiceBankText account = document.printedBank();
    const Currency currency = document.currency();
    const PaymentSplit &payment = document.payment();
    const bool vat = document.vatMode();
    DocumentTemplate::Values result {
        { QStringLiteral("%logovisible"),
            settings.chkPrintLogo ? QStringLiteral("visible") : QStringLiteral("hidden") },
    };
    // Without the logo its alignment is left as the template has it.
    if (settings.chkPrintLogo)
        result.append(qMakePair(
            QStringLiteral("%logoalign"), settings.rbLogoLeft ? QStringLiteral("left") : QStringLiteral("none")));
    // Where one placeholder begins with another, the longer comes first: %messagetype before
    // %message, %recipientfirm before %recipient, %vatlabel before %vat. Keep this order when
    // adding one, since a short name tried first would match the beginning of the longer and leave
    // its rest on the paper.
    result += DocumentTemplate::Values {
        { QStringLiteral("%documenttype"), document.typeName() },
        { QStringLiteral("%documentnumber"), InvoiceNumbering::shown(document.number) },
        { QStringLiteral("%documentdate"), Format::formatDate(document.date()) },
        { QStringLiteral("%amendedinvoice"), amendedInvoice(document) },
        { QStringLiteral("%messagetype"), QString() },
        { QStringLiteral("%recipientfirm"), document.recipient.name },
        { QStringLiteral("%recipientaddress"), document.recipient.adres },
        { QStringLiteral("%recipientowner"), document.recipient.mol },
        { QStringLiteral("%recipientid"), recipientCode(document) },
        { QStringLiteral("%recipientvat"), document.recipient.vat },
        { QStringLiteral("%publisherfirm"), document.publisher.name },
        { QStringLiteral("%publisheraddress"), document.publisher.adres },
        { QStringLiteral("%publisherowner"), document.publisher.mol },
        { QStringLiteral("%publisherid"), document.publisher.id },
        { QStringLiteral("%publishervat"), document.publisher.vat },
        { QStringLiteral("%textcache"), inWords(payment.cashTicked(), payment.cash(), currency) },
        { QStringLiteral("%textbank"), inWords(payment.bankTicked(), payment.bank(), currency) },
        { QStringLiteral("%cashcaption"), cashCaption(document) },
        { QStringLiteral("%bankcaption"), bankCaption(document) },
        { QStringLiteral("%totalcaption"), totalCaption(document) },
        // The document's own registration decides, not today's: a reprint
        // after the firm registered still gives the reason it charged none.
        { QStringLiteral("%message"), vat ? QString() : exemptionText() },
        { QStringLiteral("%invoicedate"), document.receivedOn },
        { QStringLiteral("%recipient"), document.receivedBy },
        { QStringLiteral("%idcard"), document.idCard },
        { QStringLiteral("%place"), document.place },
        { QStringLiteral("%user"), document.compiler },
        { QStringLiteral("%Bankname"), account.bank },
        { QStringLiteral("%iban"), account.iban },
        { QStringLiteral("%bic"), account.bic },
        { QStringLiteral("%pricecaption"), vat ? QStringLiteral("Ед. цена без ДДС") : QStringLiteral("Ед. цена") },
        { QStringLiteral("%sumcaption"), vat ? QStringLiteral("Стойност без ДДС") : QStringLiteral("Стойност") },
        { QStringLiteral("%vatlabel"), vatLabel(document) },
        { QStringLiteral("%allnovat"), Format::formatMoney(document.base()) },
        { QStringLiteral("%vat"), Format::formatMoney(document.vat()) },
        { QStringLiteral("%sumall"), Format::formatMoney(document.total()) },
    };
    return result + DocumentTemplate::currencyValues(currency);
}

// The advertising text depends on the logo: with the logo switched off the value is empty, even if
// a text is set.
DocumentTemplate::Values advertisingValues(const CurrentSettings &settings)
{
    return { { QStringLiteral("%self-advertising"),
        settings.chkPrintLogo ? DocumentTemplate::advertising(settings.advMemo, settings.rbLogoLeft) : QString() } };
}

QList<DocumentTemplate::Values> rows(const InvoiceDocument &document)
{
    // Each sum is rounded to the cent on its own, as the base adds them up: 3 × 8.333333 is
    // 24.999999 and prints as 25.00. The price keeps its further decimals, so the printed figures
    // can still be followed.
    QList<DocumentTemplate::Values> result;
    int number = 0;
    for (const InvoiceLine &line : document.lines()) {
        // Numbered by place, not by the editor's creation order: a line deleted
        // while typing leaves no gap on the paper, and a reprint numbers alike.
        result.append({
            { QStringLiteral("%no"), QString::number(++number) },
            { QStringLiteral("%stockitem"), line.item },
            { QStringLiteral("%measurment"), line.unit },
            { QStringLiteral("%amount"), Format::formatNumber(line.quantity, 3) },
            { QStringLiteral("%price"), priceFigure(line.price) },
            { QStringLiteral("%stocksum"), Format::formatMoney(Money::round2(line.sum())) },
        });
    }
    return result;
}

QString jobName(const InvoiceDocument &document)
{
    return QStringLiteral("Invoice ") + InvoiceNumbering::shown(document.number) + QStringLiteral(" - ")
        + Format::formatDate(document.date());
}

DocumentJob job(const InvoiceDocument &document)
{
    // The route is the printer's for a PDF too; writePdf() passes the file path separately.
    return { templateName, missingText, loadErrorText, DocumentJob::Route::Printer, jobName(document) };
}

// The order matters. Rows are removed while their placeholders can still be found, and before the
// copy is taken, so that the copy lacks them as well. The single values go in before the invoice
// lines, so an item whose text contains "%place" is not filled by that step. Missing markers are
// reported but do not stop the filling, and the result is true in every case; failure shows only
// as an exception.
bool fill(DocumentTemplate &paper, const InvoiceDocument &document, const CurrentSettings &settings)
{
    // A paper that charged VAT needs no reason for not charging it.
    if (document.vatMode())
        paper.removeLines(messageBlock, messageLines);
    // A supplier not registered for VAT has no VAT number to name.
    if (document.publisher.vat.trimmed().isEmpty())
        removeRowOf(paper, { QStringLiteral("%publishervat") });
    // The bank's name is judged as one row, IBAN and BIC together as another. Given singly, each
    // of those two would count as a foreign value and keep their common row on the paper.
    if (document.printedBank().isEmpty()) {
        removeRowOf(paper, { QStringLiteral("%Bankname") });
        removeRowOf(paper, { QStringLiteral("%iban"), QStringLiteral("%bic") });
    }
    // The copy is taken before anything is filled in, so that only the
    // template's own mark leaves it: an item or a name that says ОРИГИНАЛ
    // prints on the copy as on the original.
    if (!paper.copyBlock(TemplateMarkers::sheetBegin, TemplateMarkers::sheetEnd, DocumentTemplate::Bounds::WithMarkers,
            invoiceEnd, [](const QString &copy) { return QString(copy).remove(originalMark); }))
        DocumentTemplate::reportMissingMarkers();
    // Runs after the copy was made, so one pass fills the original and the copy with the same
    // values.
    paper.replaceAtOnce(values(document, settings), advertisingValues(settings));
    if (!paper.repeatBetween(stocksBegin, stocksEnd, rows(document)))
        DocumentTemplate::reportMissingMarkers();
    return true;
}

namespace {

bool fillWithSettings(DocumentTemplate &paper, const InvoiceDocument &document)
{
    // The settings are read at each filling, so a reprint follows today's logo and advertising
    // choices. An exception becomes a message and false here, and so does not pass into the
    // printing code that calls this.
    try {
        return fill(paper, document, CurrentSettings::current());
    } catch (const std::exception &) {
        Prompt::instance().error(QStringLiteral("Грешка"), loadErrorText);
        return false;
    }
}

} // namespace

DocumentOutcome print(const InvoiceDocument &document, bool reprint, const QString &dataFolder, PrintDispatch &dispatch)
{
    const DocumentOutcome outcome = printDocument(job(document), dataFolder, dispatch,
        [&](DocumentTemplate &paper) { return fillWithSettings(paper, document); });
    // The warning is for a first print only: the operator must learn that cancelling did not undo
    // the recording. A cancelled reprint changes nothing and passes in silence.
    if (outcome == DocumentOutcome::Cancelled && !reprint)
        Prompt::instance().warning(QStringLiteral("Съобщение"),
            QStringLiteral("Отказахте печат, но фактурата е записана\r\nПовторен печат може да направите от справка "
                           "фактури"));
    return outcome;
}

QString pdfName(const InvoiceDocument &document)
{
    // The number alone makes the name, 57 giving "0000000057.pdf", so writing the same document
    // again into a folder aims at the same file.
    return InvoiceNumbering::padded(document.number) + QStringLiteral(".pdf");
}

DocumentOutcome writePdf(
    const InvoiceDocument &document, const QString &dataFolder, PrintDispatch &dispatch, const QString &pdfPath)
{
    // Unlike print(), this adds no message when the outcome is Cancelled; the caller has to act on
    // the outcome returned.
    return writeDocumentPdf(job(document), dataFolder, pdfPath, dispatch,
        [&](DocumentTemplate &paper) { return fillWithSettings(paper, document); });
}

} // namespace InvoicePrint
