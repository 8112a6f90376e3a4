#pragma once

#include <QMarginsF>
#include <QString>
#include <QStringList>

class GridView;
class QPrinter;
class QWidget;

struct GridPrintOptions
{
    QString title;         // the page header's centre title; lines separated by '\n'
    QStringList leftTitle; // lines at the left of the page header
    // The right of the page footer; "[Page #]" and "[Total Pages]" are replaced.
    QString pageText = QStringLiteral("стр. [Page #] от [Total Pages]");
    bool fitToPageWidth = true;                    // shrink a wider list to the page
    QMarginsF margins = {12.7, 12.7, 12.7, 12.7}; // millimetres
    bool totals = true;                            // the footer totals after the last row
};

// Prints a grid's list as it is shown: the shown columns in their order and
// widths, the rows in their order with group headers and preview lines, the column
// captions on every page, grid lines and the totals at the end, on A4 portrait,
// with the title in the page header and the print date and time and the page
// number in the page footer.
class GridPrinter
{
public:
    GridPrinter(const GridView &view, GridPrintOptions options);

    // Sets the printer to A4 portrait with the options' margins and prints; the
    // number of pages printed, 0 when the printer could not be started.
    int print(QPrinter &printer) const;
    // The print dialog first; false when it was cancelled.
    bool printWithDialog(QWidget *parent) const;
    // The print preview, from which the operator may print.
    void preview(QWidget *parent) const;

    // How many pages print() would make on `printer` as it is set up now.
    int pageCount(QPrinter &printer) const;

    void preparePrinter(QPrinter &printer) const;
    static QString pageText(const QString &pattern, int page, int total);

private:
    struct Layout;
    Layout layout(QPrinter &printer) const;
    int render(QPrinter &printer) const;

    const GridView &m_view;
    GridPrintOptions m_options;
};
