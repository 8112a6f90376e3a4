#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class GridView;
class QPrinter;

struct GridPrintOptions {
    QString title; // the page header's centre title; lines separated by '\n'
    QStringList leftTitle; // lines at the left of the page header
    // The right of the page footer; "[Page #]" and "[Total Pages]" are replaced.
    QString pageText = QStringLiteral("стр. [Page #] от [Total Pages]");
    // Shrink a wider list to the page, down to GridPrinter::minimumPointSize;
    // without it the list keeps the screen's size. Columns that do not fit
    // either way go on further pages.
    bool fitToPageWidth = true;
    QMarginsF margins = { 12.7, 12.7, 12.7, 12.7 }; // millimetres
    bool totals = true; // the footer totals after the last row
};

// Prints a grid's list as it is shown: the shown columns in their order and
// widths, the rows in their order with group headers and preview lines, the column
// captions on every page, grid lines and the totals at the end, on A4, with the
// title in the page header and the print date and time and the page number in
// the page footer.
//
// A list wider than the page is shrunk to its width, but its text never below
// minimumPointSize: A4 turns to landscape when the columns need it, and columns
// that still do not fit continue on further pages, each of those beginning with
// the list's first column again (when it is narrow) so a row can be followed
// across the sheets. The pages of one stretch of rows follow each other: all of
// its columns, then the next rows.
class GridPrinter {
public:
    // Smaller print is hard to read on paper.
    static constexpr double minimumPointSize = 7.0;

    GridPrinter(const GridView &view, GridPrintOptions options);

    // Sets the printer to A4 with the options' margins, in the orientation the
    // columns need, and prints; the number of pages printed, 0 when the printer
    // could not be started.
    int print(QPrinter &printer) const;
    // The print dialog (through Prompt) first; false when it was cancelled.
    bool printWithDialog() const;
    // The same on a printer the caller has set up already (a test's PDF file).
    bool printWithDialog(QPrinter &printer) const;
    // The print preview (through Prompt), from which the operator may print.
    void preview() const;

    // How many pages print() would make on `printer` as it is set up now.
    int pageCount(QPrinter &printer) const;
    // The size of the list's text on `printer` as it is set up now, in points.
    double tablePointSize(QPrinter &printer) const;

    // A4 with the options' margins; landscape when the shown columns do not fit
    // a portrait page at a readable size. The operator may still turn the page
    // in the print dialog or the preview: the list is then laid out for that.
    void preparePrinter(QPrinter &printer) const;
    QPageLayout::Orientation orientation() const;
    static QString pageText(const QString &pattern, int page, int total);

private:
    struct Layout;
    Layout layout(QPrinter &printer) const;
    double basePointSize() const;
    // The shown columns' widths on screen and their sum, in inches.
    QList<double> screenWidths() const;
    int render(QPrinter &printer) const;

    const GridView &m_view;
    GridPrintOptions m_options;
};
