#pragma once

#include "common/Prompt.h"

// The prompt the running program uses: message boxes with Bulgarian buttons, Qt's
// file and folder dialogs and the print dialog, each over the active window.
class MessageBoxPrompt final : public Prompt {
public:
    void information(const QString &caption, const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    Answer question(const QString &caption, const QString &text, Answer defaultAnswer = Answer::Yes,
        Icon icon = Icon::Question) override;

    // `filter` is in Qt's form: "Таблици (*.xlsx);;Всички файлове (*)".
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    // `defaultSuffix` (without the dot) is added when the operator types a bare name.
    QString saveFile(const QString &caption, const QString &proposedPath, const QString &filter,
        const QString &defaultSuffix) override;
    // The chosen folder ends with a separator, like every folder the program keeps.
    QString chooseFolder(const QString &caption, const QString &folder) override;
    QString choosePrinter(const QString &caption) override;
    // Offers the printer chosen last time; the copies and their collation
    // chosen go with the printer.
    PrintChoice choosePrint(const QString &caption) override;
    bool setUpPrinter(QPrinter &printer) override;
    void previewPrint(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override;
};
