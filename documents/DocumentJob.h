#pragma once

#include <QString>

#include <functional>

class DocumentTemplate;
class PrintDispatch;

// What sets one printed document apart from another: its template in the data
// folder, its two messages and the way it reaches the printer. Everything else
// (the logo, the loading, the working copies, the printing program) is the same
// for every document and lives in printDocument.
struct DocumentJob {
    enum class Route {
        Printer, // the printer (or PDF file) is chosen through Prompt first
        PrintDialog, // printhtml shows the system's print dialog itself
    };

    QString templateName; // "serv_order.html", "serv_export.html", ...
    QString missingText; // "Не е намерен файла за ..."
    QString loadErrorText; // "Грешка при зареждане на файла за ..."
    Route route = Route::Printer;
    QString printJobName; // names the print job (the PDF's title); empty for none
};

enum class DocumentOutcome {
    Printed, // handed to the printing program (whether it then started or not)
    Cancelled, // the operator closed the printer choice
    ProgramMissing, // printhtml is not beside the program; its message was shown
    TemplateMissing, // the job's missing text was shown
    LoadError, // the template could not be read or the document not written
    Refused, // the fill declined (having said why), or failed
    NotWritten, // writeDocumentPdf: no file came out, or it could not be put in place; nothing was said
};

// Fills a loaded template in place; false refuses the print, having shown its
// own message.
using DocumentFill = std::function<bool(DocumentTemplate &)>;

// Where one print takes its files from, for a document whose template and logo
// need not sit in the same folder, and the caption of the job's own messages.
struct DocumentSources {
    QString templateFolder;
    QString logoFolder;
    QString caption = QStringLiteral("Грешка");
};

// Puts the logo in the working folder, loads the job's template from
// `dataFolder`, lets `fill` put the values in, keeps the filled document under
// the template's name in the working folder (what was printed last) and hands a
// copy of its own to the printing program by the job's route. Every message
// goes through Prompt, with the caption "Грешка" for the job's own two.
DocumentOutcome printDocument(
    const DocumentJob &job, const QString &dataFolder, PrintDispatch &dispatch, const DocumentFill &fill);
// The same with the template, the logo and the caption given one by one.
DocumentOutcome printDocument(
    const DocumentJob &job, const DocumentSources &sources, PrintDispatch &dispatch, const DocumentFill &fill);
// The same flow with the paper written as a PDF file at `pdfPath` instead of
// going the job's route: no printer choice and no dialog, and `dispatch` must
// wait for its program (PrintDispatch::writePdf). Printed: the file is there.
DocumentOutcome writeDocumentPdf(const DocumentJob &job, const QString &dataFolder, const QString &pdfPath,
    PrintDispatch &dispatch, const DocumentFill &fill);
