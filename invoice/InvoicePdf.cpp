/*
 * Writes stored invoices as PDF files and tells the operator how it went. run() settles the folder
 * first, then write() loads each document, completes its paper through reprintedPaper() and hands
 * it to the context's writer. The names gather in a Result, which summary() turns into a single
 * message. The chosen folder lives in the settings, so the dialog appears only when the kept one
 * cannot be used.
 */
#include "invoice/InvoicePdf.h"

#include "common/Format.h"
#include "common/Prompt.h"
#include "invoice/BankAccount.h"
#include "invoice/Client.h"
#include "invoice/InvoiceContext.h"
#include "invoice/InvoiceNumbering.h"
#include "invoice/InvoicePrint.h"
#include "settings/CurrentSettings.h"
#include "settings/FirmData.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace InvoicePdf {

namespace {

const QString caption = QStringLiteral("Съобщение");

bool usable(const QString &folder)
{
    // A missing path and a path to a file both fail isDir().
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// A folder as the operator reads it: without the trailing separator.
QString shownFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString filesWritten(qsizetype count)
{
    // One file needs the singular wording. Zero never gets here, since summary() words that case
    // itself.
    if (count == 1)
        return QStringLiteral("Записан е 1 файл");
    return QStringLiteral("Записани са %1 файла").arg(count);
}

} // namespace

InvoiceDocument reprintedPaper(const Database &db, const SettingsStore *settings, const InvoiceRecord::Stored &stored)
{
    // A copy is filled, so `stored` stays as loaded. A document that kept its paper is returned
    // unchanged, whatever the settings say today.
    InvoiceDocument document = stored.document;
    if (stored.paperKept)
        return document;
    // As the editor's reprint fills what an earlier version did not keep: the
    // firm under the registration the document was issued with.
    CurrentSettings firm = CurrentSettings::current();
    // Must be set before printedVat() reads `firm` below; otherwise today's registration would
    // decide the VAT number. Only the local copy of the settings changes.
    firm.chkDDS = document.vatMode();
    document.publisher = { firm.eFirm, firm.eAdres, firm.eBul, firm.eMol, FirmData::printedVat(firm) };
    if (settings) {
        document.place = settings->string(InvoiceRecord::placeSetting);
        document.compiler = settings->string(InvoiceRecord::compilerSetting);
    }
    // The responsible person is the fallback; the client's contact replaces it only when the
    // client is still found and has a contact.
    document.receivedBy = document.recipient.mol;
    if (stored.clientId > 0) {
        const std::optional<Client> client = Client::byId(db, stored.clientId);
        if (client && !client->contact.isEmpty())
            document.receivedBy = client->contact;
    }
    document.idCard.clear();
    document.receivedOn = Format::formatDate(document.date());
    // The document's own account comes first, if part of it was paid by bank; when there is none
    // or it is not found, the account in the settings is tried. With neither, the bank text is
    // emptied.
    std::optional<BankAccount> account;
    if (document.payment().bank() > 0 && document.bankAccountId > 0)
        account = BankAccount::forInvoice(db, document.bankAccountId);
    if (!account && settings && settings->contains(InvoiceRecord::bankSetting))
        account = BankAccount::forInvoice(db, settings->integer(InvoiceRecord::bankSetting));
    document.bankText = account ? InvoiceBankText::of(*account) : InvoiceBankText();
    return document;
}

Result write(const InvoiceContext &context, const QList<qlonglong> &headerIds, const QString &folder)
{
    Result result;
    // The file name is appended directly to this folder below, so the separator must be there.
    result.folder = Folders::withSeparator(folder);
    if (!context.db || !context.writePdf)
        return result;
    for (const qlonglong id : headerIds) {
        const std::optional<InvoiceRecord::Stored> stored = InvoiceRecord::load(*context.db, id);
        // An id that does not load leaves no trace in the result, unlike an annulled document,
        // which is listed.
        if (!stored)
            continue;
        if (stored->annulled) {
            result.annulled << InvoiceNumbering::padded(stored->document.number);
            continue;
        }
        const InvoiceDocument paper = reprintedPaper(*context.db, context.settings, *stored);
        const QString name = InvoicePrint::pdfName(paper);
        // The outcomes fall into three groups: written, failed for this document only so that the
        // next is still tried, and failed in a way that ends the run.
        switch (context.writePdf(paper, result.folder + name)) {
        case DocumentOutcome::Printed:
            result.written << name;
            break;
        case DocumentOutcome::TemplateMissing:
        case DocumentOutcome::ProgramMissing:
        case DocumentOutcome::LoadError:
            // Said once; every further document would fail alike.
            result.failed << name;
            // Documents after this one are in no list: if the template is missing at the first of
            // five, `failed` holds one name.
            result.stopped = true;
            return result;
        case DocumentOutcome::Cancelled:
        case DocumentOutcome::Refused:
        case DocumentOutcome::NotWritten:
            result.failed << name;
            break;
        }
    }
    return result;
}

QString summary(const Result &result)
{
    // The first line is there in every case; those on annulled and failed documents appear only
    // when there are some.
    QStringList lines;
    if (result.written.isEmpty())
        lines << QStringLiteral("Не е записан нито един файл.");
    else
        lines << filesWritten(result.written.size()) + QStringLiteral(" в папка ") + shownFolder(result.folder)
                + QLatin1Char('.');
    if (!result.annulled.isEmpty())
        lines << QStringLiteral("Анулираните документи не се записват: № ")
                + result.annulled.join(QStringLiteral(", № ")) + QLatin1Char('.');
    if (!result.failed.isEmpty())
        lines << QStringLiteral("Не бяха записани: ") + result.failed.join(QStringLiteral(", ")) + QLatin1Char('.');
    return lines.join(QLatin1Char('\n'));
}

QString keptFolder(const SettingsStore *settings)
{
    if (!settings)
        return {};
    // The folder is tested on each call, as it may have been removed or write-protected since it
    // was chosen. The setting itself is left alone.
    const QString kept = settings->string(folderSetting);
    return usable(kept) ? Folders::withSeparator(kept) : QString();
}

QString folder(SettingsStore *settings, const QString &proposed)
{
    if (const QString kept = keptFolder(settings); !kept.isEmpty())
        return kept;
    // Reached when the kept folder is unusable. If it still exists but cannot be written to, the
    // dialog starts there; otherwise it starts at `proposed`.
    const QString stored = settings ? settings->string(folderSetting) : QString();
    QString start = QFileInfo(stored).isDir() ? stored : proposed;
    for (;;) {
        const QString chosen
            = Prompt::instance().chooseFolder(QStringLiteral("Папка за PDF файловете на фактурите"), start);
        // Cancelling saves nothing, so an earlier setting stays.
        if (chosen.isEmpty())
            return {};
        if (usable(chosen)) {
            const QString folder = Folders::withSeparator(chosen);
            if (settings) {
                // Stored only after the folder has passed the test, and with its separator.
                settings->setString(folderSetting, folder);
                settings->sync();
            }
            return folder;
        }
        Prompt::instance().warning(caption,
            QStringLiteral("В папка %1 не може да се записва.\nМоля, изберете друга папка.").arg(shownFolder(chosen)));
        // The dialog opens again at the refused folder, from where the operator can move on.
        start = chosen;
    }
}

void run(const InvoiceContext &context, const QList<qlonglong> &headerIds)
{
    // Tested before folder(), so that no dialog opens when there is nothing to write.
    if (!context.db || !context.writePdf || headerIds.isEmpty())
        return;
    const QString target = folder(context.settings, context.documentsFolder);
    if (target.isEmpty())
        return;
    const Result result = write(context, headerIds, target);
    // The missing template or program has had its message.
    if (result.stopped && result.written.isEmpty())
        return;
    // Failed files make the message a warning; skipped annulled documents alone do not.
    if (result.failed.isEmpty())
        Prompt::instance().information(caption, summary(result));
    else
        Prompt::instance().warning(caption, summary(result));
}

} // namespace InvoicePdf
