#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class DocumentTemplate;

// Hands a filled document to the `printhtml` program beside the executable.
//
// Working files (the filled document, the logo it refers to by the bare name
// "logo.jpg") go to the program's private working folder, never to fixed names
// in the shared temporary folder where another user could read or plant them.
// Each print hands the program a folder of its own ("print-XXXXXX/", the
// document and its logo), so neither a second print right after the first nor a
// window closing can overwrite or delete what the program has not read yet: it
// reads the logo only once the page loads, which in the dialog route is after
// the operator's choice. Copies older than a day are cleared at the next print,
// and every copy that has had time to be printed at start and at exit.
// The printing program is started detached with its parameters as separate
// arguments, without a shell or a batch file, so a printer name with blanks or
// quotes arrives unchanged and nothing in it can run as a command.
class PrintDispatch {
public:
    enum class Result {
        Started, // handed over; nobody waits for the outcome (writePdf: the file is written)
        Cancelled, // the operator closed the printer choice
        ProgramMissing, // `printhtml` is not beside the program; the message is shown
        StartFailed, // the program is there but would not start (writePdf: or no file came); no message
    };

    // Starts `program` with `arguments`; true when it started. The real one leaves
    // it running on its own; tests put in one that records or waits.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    static inline const QString programName = QStringLiteral("printhtml");
    static inline const QString workingCopyPrefix = QStringLiteral("print-");
    static inline const QString workingCopySuffix = QStringLiteral(".html");
    // The document's name inside a print's own folder.
    static inline const QString documentName = QStringLiteral("document") + workingCopySuffix;
    static inline const QString logoName = QStringLiteral("logo.jpg");
    // How long a print's own copy is kept: far longer than the printing
    // program takes to read it, even behind its print dialog.
    static constexpr int workingCopyDays = 1;
    // How old a print's copy must be before start or exit takes it away: well
    // beyond the printing program's own time limit of a minute.
    static constexpr int settledMinutes = 10;

    // `programFolder` holds `printhtml`; `workFolder` defaults to Folders::work().
    explicit PrintDispatch(const QString &programFolder, const QString &workFolder = QString());

    QString programPath() const;
    QString workFolder() const { return m_work; }
    QString workPath(const QString &fileName) const { return m_work + fileName; }

    void setStarter(Starter starter) { m_starter = std::move(starter); }

    // Replaces the logo in the working folder with the one in `templateFolder`.
    // Without a logo there the document prints without the picture, silently.
    void prepareLogo(const QString &templateFolder) const;

    // Deletes working files left by an earlier print; missing ones are fine.
    void removeWorkFiles(const QStringList &fileNames) const;

    // Writes the document as UTF-8 HTML to `fileName` in the working folder and
    // returns its path. A charset declaration for windows-1251 is made to say
    // UTF-8, and one is added to a head that has none, so the printing program
    // reads the Cyrillic right. Throws DocumentError when the file cannot be
    // written.
    QString writeWorkingCopy(const DocumentTemplate &document, const QString &fileName) const;
    // The same, into a new folder of its own beside a copy of the prepared
    // logo, after clearing the copies of earlier prints that are older than
    // workingCopyDays.
    QString writeWorkingCopy(const DocumentTemplate &document) const;

    // Deletes the print copies last written before `before`.
    void removeCopiesOlderThan(const QDateTime &before) const;

    // At start and at exit: the print copies older than settledMinutes, the
    // logo and `lastPrinted` (the documents kept under their template's name
    // for a look at what was printed last, which hold the clients' data).
    void clearWorkFolder(const QStringList &lastPrinted) const;

    // The printing route: writes a working copy of its own, asks for a printer
    // (or a PDF file), checks for `printhtml` and starts it. `jobName`, when
    // given, names the print job (the invoice does). Throws DocumentError like
    // writeWorkingCopy.
    Result print(const DocumentTemplate &document, const QString &jobName = QString()) const;

    // The route with the system's print dialog: writes a working copy of its
    // own and lets `printhtml` show the dialog.
    Result printWithDialog(const DocumentTemplate &document) const;

    // The PDF route, without any dialog: writes a working copy of its own and
    // has `printhtml` write the PDF beside it in that private folder; the
    // finished file is then put at `pdfPath` in one step, readable by its
    // owner alone (a file there is replaced and made so too), and the folder
    // is removed. Only a starter that waits for the program (waitingStarter)
    // can deliver the file; with any other the result is StartFailed.
    // Throws DocumentError like writeWorkingCopy.
    Result writePdf(const DocumentTemplate &document, const QString &pdfPath, const QString &jobName = QString()) const;

    // The normal starter: hands the job to the kept engine when it takes it,
    // else starts the program detached in the working folder.
    Starter detachedStarter() const;

    // The program's kept printing engine: given the arguments of a job, true when
    // it took the job. None (the default) prints every document the one-shot way.
    using KeptEngine = std::function<bool(const QStringList &arguments)>;
    static void setKeptEngine(KeptEngine engine);
    // Runs the program to its end and waits at most `timeoutMs`; true for a
    // clean exit. For tests that read the printed PDF back; whatever the program
    // wrote to its output goes to `output` when given.
    static Starter waitingStarter(int timeoutMs, QString *output = nullptr);

private:
    bool checkProgram() const;
    static KeptEngine &keptEngineHook();

    QString m_program;
    QString m_work;
    Starter m_starter;
};
