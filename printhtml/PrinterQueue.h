#pragma once

#include <QPageLayout>
#include <QString>

class QPrinter;

// The printer route. Chromium's own PDF, made at the printer's page and
// margins, goes to the print queue as it is: the paper is exactly what the
// PDF route writes to a file, and the queue's filters fit it to the device.
// (The web engine's own printing rasterised each page at the page's size into
// the smaller printable area, enlarging it and cutting its right part off.)
namespace PrinterQueue {

// What the print dialog chose beside the printer.
struct Copies {
    int count = 1;
    bool collate = true;
};

// The page the printer takes: its queue's default paper (A4 when the queue
// names none) in portrait, with the margins the templates were laid out for,
// or the printer's own where they are wider.
QPageLayout layoutFor(QPrinter &printer);

// Sends the PDF file to the queue named `queue` as one job called `title`.
// Empty when the queue took it, else the print system's reason.
QString submit(const QString &queue, const QString &pdfPath, const QString &title, const Copies &copies);

} // namespace PrinterQueue
