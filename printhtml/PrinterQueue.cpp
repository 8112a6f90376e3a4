/*
 * Works out a page that suits the printer's paper and hands a finished PDF to CUPS as one job. The
 * PDF has to be made with the layout from layoutFor() beforehand, since submit() asks for no
 * scaling that could make up for a wrong page size.
 */
#include "printhtml/PrinterQueue.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace PrinterQueue {

namespace {

// About the margins a browser prints with.
constexpr double TemplateMarginMm = 15.0;

} // namespace

QPageLayout layoutFor(QPrinter &printer)
{
    QPageSize size = QPrinterInfo(printer).defaultPageSize();
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    // Paper and orientation go onto the caller's printer before its layout is read back, because
    // the minimum margins depend on them.
    printer.setPageSize(size);
    printer.setPageOrientation(QPageLayout::Portrait);
    // What the device cannot reach, for this paper.
    QPageLayout device = printer.pageLayout();
    // Millimetres first, so that std::max compares like units: a device minimum of 4 mm gives 15,
    // one of 18 mm gives 18.
    device.setUnits(QPageLayout::Millimeter);
    const QMarginsF leastMm = device.minimumMargins();
    const QMarginsF margins(std::max(TemplateMarginMm, leastMm.left()), std::max(TemplateMarginMm, leastMm.top()),
        std::max(TemplateMarginMm, leastMm.right()), std::max(TemplateMarginMm, leastMm.bottom()));
    return QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

QString submit(const QString &queue, const QString &pdfPath, const QString &title, const Copies &copies)
{
    cups_option_t *options = nullptr;
    int count = 0;
    // cupsAddOption() may move the array and returns its new length, so both are carried from call
    // to call.
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    // The queue fits nothing again: the page is laid out at its paper already.
    count = cupsAddOption("print-scaling", "none", count, &options);
    // Collation only means something from two copies on, so a single copy sends neither option.
    if (copies.count > 1) {
        count = cupsAddOption("copies", QByteArray::number(copies.count).constData(), count, &options);
        count = cupsAddOption("collate", copies.collate ? "true" : "false", count, &options);
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray job = title.toUtf8();
    const int id
        = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(), job.constData(), count, options);
    cupsFreeOptions(count, options);
    // Job numbers start at 1; CUPS returns 0 for a failure.
    if (id > 0)
        return QString();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    return reason.isEmpty() ? QStringLiteral("the print system refused the job") : reason;
}

} // namespace PrinterQueue
