#include "documents/DocumentJob.h"

#include "common/Prompt.h"
#include "documents/DocumentError.h"
#include "documents/DocumentTemplate.h"
#include "documents/PrintDispatch.h"
#include "settings/Folders.h"

#include <exception>

namespace {

DocumentOutcome failed(DocumentOutcome outcome, const QString &caption, const QString &text)
{
    Prompt::instance().error(caption, text);
    return outcome;
}

PrintDispatch::Result dispatchByRoute(
    const DocumentJob &job, const DocumentTemplate &document, const PrintDispatch &dispatch)
{
    switch (job.route) {
    case DocumentJob::Route::PrintDialog:
        return dispatch.printWithDialog(document);
    case DocumentJob::Route::Printer:
        break;
    }
    return dispatch.print(document, job.printJobName);
}

// The flow of every document; an empty `pdfPath` sends the paper by the job's
// route, else it is written there as a PDF.
DocumentOutcome runDocument(const DocumentJob &job, const DocumentSources &sources, PrintDispatch &dispatch,
    const DocumentFill &fill, const QString &pdfPath)
{
    // Before the template is looked at, so that a logo removed from the
    // settings is gone from the working folder whatever happens next.
    dispatch.prepareLogo(sources.logoFolder);

    DocumentTemplate document;
    switch (document.load(Folders::withSeparator(sources.templateFolder) + job.templateName)) {
    case DocumentTemplate::Load::Missing:
        return failed(DocumentOutcome::TemplateMissing, sources.caption, job.missingText);
    case DocumentTemplate::Load::Unreadable:
        return failed(DocumentOutcome::LoadError, sources.caption, job.loadErrorText);
    case DocumentTemplate::Load::Loaded:
        break;
    }

    try {
        if (!fill(document))
            return DocumentOutcome::Refused;
    } catch (const std::exception &) {
        // A filling that fails refuses the document; there is nothing the
        // operator could do about it.
        return DocumentOutcome::Refused;
    }

    try {
        // Under the template's own name for a look at what was printed last;
        // the printing program reads a copy of its own, which the next print
        // cannot overwrite.
        dispatch.writeWorkingCopy(document, job.templateName);
        const PrintDispatch::Result result = pdfPath.isEmpty() ? dispatchByRoute(job, document, dispatch)
                                                               : dispatch.writePdf(document, pdfPath, job.printJobName);
        switch (result) {
        case PrintDispatch::Result::Cancelled:
            return DocumentOutcome::Cancelled;
        case PrintDispatch::Result::ProgramMissing:
            return DocumentOutcome::ProgramMissing;
        case PrintDispatch::Result::StartFailed:
            // The PDF route waits for its file, and its caller says which ones
            // failed. A print is handed over and never followed up; a program
            // that would not start is no reason to keep a window open.
            if (!pdfPath.isEmpty())
                return DocumentOutcome::NotWritten;
            break;
        case PrintDispatch::Result::Started:
            break;
        }
    } catch (const DocumentError &) {
        return failed(DocumentOutcome::LoadError, sources.caption, job.loadErrorText);
    }
    return DocumentOutcome::Printed;
}

} // namespace

DocumentOutcome printDocument(
    const DocumentJob &job, const QString &dataFolder, PrintDispatch &dispatch, const DocumentFill &fill)
{
    DocumentSources sources;
    sources.templateFolder = dataFolder;
    sources.logoFolder = dataFolder;
    return printDocument(job, sources, dispatch, fill);
}

DocumentOutcome printDocument(
    const DocumentJob &job, const DocumentSources &sources, PrintDispatch &dispatch, const DocumentFill &fill)
{
    return runDocument(job, sources, dispatch, fill, QString());
}

DocumentOutcome writeDocumentPdf(const DocumentJob &job, const QString &dataFolder, const QString &pdfPath,
    PrintDispatch &dispatch, const DocumentFill &fill)
{
    DocumentSources sources;
    sources.templateFolder = dataFolder;
    sources.logoFolder = dataFolder;
    return runDocument(job, sources, dispatch, fill, pdfPath);
}
