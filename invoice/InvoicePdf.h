#pragma once

#include "invoice/InvoiceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class SettingsStore;
struct InvoiceContext;

// Issued documents written as PDF files, one per document and named by its
// number ("0000001005.pdf"), into a folder the operator chose once. Each file
// is the paper the printer gets, filled from the stored document as a reprint
// fills it; the writing itself (the printing program) is the context's.
namespace InvoicePdf {

// Where the chosen folder is kept in the settings store.
inline const QString folderSetting = QStringLiteral("Fact PDF folder");

// The stored document as a reprint prints it: a document recorded by an
// earlier version, which kept no paper, takes today's supplier, place and
// compiler and a receipt block made as the reprint makes it.
InvoiceDocument reprintedPaper(const Database &db, const SettingsStore *settings, const InvoiceRecord::Stored &stored);

// What a run did.
struct Result {
    QString folder; // with its separator
    QStringList written; // file names, in the order of the documents
    QStringList failed; // file names
    QStringList annulled; // their ten-digit numbers, skipped
    // A missing template or printing program ended the run; its message is
    // already shown.
    bool stopped = false;
};

// Writes the documents with header ids `headerIds`, in that order, into
// `folder` through `context.writePdf`: annulled ones are skipped, an id no
// longer stored is passed over.
Result write(const InvoiceContext &context, const QList<qlonglong> &headerIds, const QString &folder);

// The one message after a run: how many files were written and where, and
// which were skipped or failed.
QString summary(const Result &result);

// The kept folder while it is there and can be written to, else empty.
QString keptFolder(const SettingsStore *settings);
// The kept folder, else the operator's choice (offered from `proposed`),
// kept for the next time; a folder that cannot be written to is refused and
// asked again. Empty: the operator cancelled.
QString folder(SettingsStore *settings, const QString &proposed);

// The register's command: the folder, the files, the message. Does nothing
// without a database, documents or the context's writer.
void run(const InvoiceContext &context, const QList<qlonglong> &headerIds);

} // namespace InvoicePdf
