#pragma once

#include "documents/DocumentJob.h"

#include <QString>

#include <functional>
#include <optional>

class Database;
class InvoiceDocument;
class SettingsStore;
class QWidget;

// What the invoice editor works with. The windows of the firm data and of the
// bank accounts and the printing belong to other parts of the program: the
// application plugs them in here, and the editor runs without them (their
// commands then do nothing).
struct InvoiceContext {
    Database *db = nullptr;
    SettingsStore *settings = nullptr;
    QString documentsFolder; // where exports are offered
    QString workFolder; // the program's private working folder

    // Opens the firm data window modally; the current settings hold the firm's
    // data when it returns.
    std::function<void(QWidget *parent)> openFirmData;
    // Opens the bank accounts window modally; the id of the account the operator
    // left selected, or nothing when the list is empty.
    std::function<std::optional<qlonglong>(QWidget *parent)> openBankAccounts;
    // Prints a recorded document (`reprint`: again, from the register) and
    // tells how it went; the printed invoice's own messages are its own. Unset,
    // documents are recorded without a print.
    std::function<DocumentOutcome(const InvoiceDocument &document, bool reprint, QWidget *editor)> print;
    // Writes the paper of a stored document as a PDF file at `path`, without
    // any dialog, and returns once the file is there or has failed (Printed:
    // written). Unset, the register's "Запис в PDF" does nothing.
    std::function<DocumentOutcome(const InvoiceDocument &document, const QString &path)> writePdf;
};
