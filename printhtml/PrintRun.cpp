#include "printhtml/PrintRun.h"

#include "printhtml/ExitCode.h"
#include "printhtml/PrintJob.h"
#include "printhtml/PrintRequest.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>

#include <optional>

using namespace PrintHtml;

namespace PrintRun {

namespace {

int fail(int exitCode, const QString &message)
{
    QTextStream(stderr) << "printhtml: " << message << Qt::endl;
    return exitCode;
}

// The templates were laid out for A4 with about the margins a browser
// prints with.
QPageLayout a4Layout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void useA4(QPrinter &printer)
{
    printer.setPageLayout(a4Layout());
    // Qt WebEngine rasterises every page for a printer; 300 dpi keeps small
    // print sharp without page images of hundreds of megabytes.
    printer.setResolution(300);
}

// Selects the named (or else the default) printer; gives an exit code when
// there is no such printer.
std::optional<int> selectPrinter(QPrinter &printer, const QString &requested)
{
    const QString name = requested.isEmpty() ? QPrinterInfo::defaultPrinterName() : requested;
    if (name.isEmpty())
        return fail(UnknownPrinter, QStringLiteral("no printer given and no default printer is set"));
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return fail(UnknownPrinter, QStringLiteral("there is no printer named \"%1\"").arg(name));
    printer.setPrinterName(name);
    // Choosing a printer loads its own defaults, the paper size among them.
    useA4(printer);
    return std::nullopt;
}

// The operator's choice in the print dialog, preset from printername=;
// gives an exit code when the dialog is cancelled.
std::optional<int> askOperator(QPrinter &printer, const PrintRequest &request)
{
    if (request.writesPdf())
        printer.setOutputFileName(QFileInfo(request.printerName).absoluteFilePath());
    else if (QPrinterInfo::availablePrinterNames().contains(request.printerName))
        printer.setPrinterName(request.printerName);
    useA4(printer);

    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return fail(Cancelled, QStringLiteral("printing was cancelled in the print dialog"));
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return fail(PrintFailed, QStringLiteral("no output file was chosen in the print dialog"));
    return std::nullopt;
}

} // namespace

int run(const PrintRequest &request, const QString &html, const std::function<void()> &chosen)
{
    QPrinter printer(QPrinter::HighResolution);
    QString pdfPath;
    QPageLayout pdfLayout = a4Layout();
    QPageRanges pdfPages;
    if (request.dialog) {
        if (const std::optional<int> exitCode = askOperator(printer, request))
            return *exitCode;
        // "Print to file": Chromium's own PDF keeps the text as text, where
        // the printer route would turn every page into a picture.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            pdfPath = printer.outputFileName();
            pdfLayout = printer.pageLayout();
            pdfPages = printer.pageRanges();
        }
    } else if (request.writesPdf()) {
        pdfPath = QFileInfo(request.printerName).absoluteFilePath();
    } else if (const std::optional<int> exitCode = selectPrinter(printer, request.printerName)) {
        return *exitCode;
    } else {
        printer.setCopyCount(request.copies);
        printer.setCollateCopies(request.collate);
    }
    if (chosen)
        chosen();

    PrintJob job;
    job.setName(request.jobName);
    QEventLoop loop;
    QObject::connect(&job, &PrintJob::finished, &loop, [&loop](int exitCode, const QString &message) {
        if (!message.isEmpty())
            fail(exitCode, message);
        loop.exit(exitCode);
    });
    if (pdfPath.isEmpty())
        job.toPrinter(html, request.file, &printer, request.dialog ? printer.pageRanges() : QPageRanges());
    else
        job.toPdf(html, request.file, pdfPath, pdfLayout, pdfPages);
    return loop.exec();
}

} // namespace PrintRun
