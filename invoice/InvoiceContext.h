#pragma once

#include <QString>

#include <functional>
#include <optional>

class Database;
class InvoiceDocument;
class SettingsStore;
class QWidget;

// What the invoice editor works with. The windows of the firm data and of the
// bank accounts, the numbering and the recording belong to other parts of the
// program: the application plugs them in here, and the editor runs without
// them (their commands then do nothing or stay disabled).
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
    // The number of a new document; nothing leaves the number unset.
    std::function<std::optional<qlonglong>(QWidget *parent)> nextNumber;
    // Records and prints the document ("Запис и печат"); true when it was
    // recorded, which closes the editor.
    std::function<bool(InvoiceDocument &document, QWidget *editor)> record;
};
