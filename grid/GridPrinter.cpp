/*
 * Lays the shown rows and columns of a grid out on printer pages and paints them. layout()
 * measures for the printer as it is set up at that moment: it picks a scale, cuts the columns into
 * bands and the rows into stretches one page high, and render() paints one sheet for each pair of
 * stretch and band. No layout is kept between calls, so preparePrinter() has to run first where
 * the page should suit the columns, and a page turned by the operator afterwards is followed. Page
 * header and footer are in device pixels; the table has units of its own, scaled when painted.
 */
#include "grid/GridPrinter.h"

#include "common/Clock.h"
#include "common/Prompt.h"
#include "grid/GridDelegate.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <functional>

namespace {

// In points, for a view whose font was sized in pixels: Qt then reports -1 as its point size.
constexpr double DefaultPointSize = 9.0;

QColor captionBackground()
{
    return QColor(0xE6, 0xE6, 0xE6);
}

QColor lineColor()
{
    return QColor(0x70, 0x70, 0x70);
}

// The columns that go on one page side by side.
struct PrintBand {
    QList<int> columns; // logical columns of the model
    QList<double> widths; // table units
    // The sum of `widths`, kept in step by splitColumns() as it adds columns.
    double width = 0;
};

} // namespace

struct GridPrinter::Layout {
    struct Item {
        int row = -1; // view row
        double height = 0;
    };
    // A stretch of rows that fills one page.
    struct Page {
        int first = 0; // items [first, last)
        int last = 0;
        // Set on the last page only; that page may hold no rows when the totals did not fit under
        // them.
        bool totals = false;
    };
    using Band = PrintBand;

    QFont body;
    QFont bold;
    QFont title;
    double scale = 1.0; // applied to the table only
    QSizeF page; // device pixels
    double headerHeight = 0; // device pixels, unscaled
    double footerHeight = 0; // device pixels, unscaled
    double tableHeight = 0; // room for the table, in table units
    double lineHeight = 0; // table units from here on
    double previewHeight = 0;
    double titleLine = 0; // device pixels
    double pad = 0;
    double pen = 1;
    QList<Band> bands;
    QStringList titleLines;
    QList<Item> items;
    QList<Page> pages;

    // Each stretch of rows is printed once per band: 3 pages of rows in 2 bands make 6 sheets.
    int sheetCount() const { return int(pages.size() * bands.size()); }
};

namespace {

// Lays the columns out in bands no wider than `room`, in their order. When the
// list needs more than one band, each further band begins with the first
// column again, if that is narrow enough to spare: it usually names the row
// (the order's number), so the sheets can be read side by side. A column wider
// than a band is narrowed to it and its texts cut short.
QList<PrintBand> splitColumns(const QList<int> &columns, const QList<double> &widths, double room)
{
    using Band = PrintBand;
    QList<Band> bands;
    double total = 0;
    for (const double w : widths)
        total += w;
    // With room 100 and widths 20, 50, 60, 30 the total is 160 and 20 is at most 25, so the first
    // column repeats and the bands are 20+50, 20+60 and 20+30. The size test also keeps
    // constFirst() off an empty list.
    const bool repeatFirst = total > room && columns.size() > 2 && widths.constFirst() <= room / 4;

    Band band;
    const auto add = [&band](int column, double width) {
        band.columns.append(column);
        band.widths.append(width);
        band.width += width;
    };
    for (int i = 0; i < columns.size(); ++i) {
        const qsizetype own = repeatFirst && !bands.isEmpty() ? 1 : 0; // the repeated column is not the band's own
        // Without the size test a first column wider than the room would leave an empty band in
        // front of it. Column i is added right after a new band is started, so each closed band
        // takes the list on by at least one column.
        if (band.columns.size() > own && band.width + widths.at(i) > room) {
            bands.append(band);
            band = Band();
            if (repeatFirst)
                add(columns.constFirst(), widths.constFirst());
        }
        // Only the first of a band's own columns can be narrowed, as a later one has just been
        // tested to fit. Beside a repeated column of 20 in a room of 100, a column of 90 gets 80.
        add(columns.at(i), std::min(widths.at(i), room - band.width));
    }
    // The last band is still open here. With no columns it goes in empty, so the result has at
    // least one band.
    bands.append(band);
    return bands;
}

} // namespace

GridPrinter::GridPrinter(const GridView &view, GridPrintOptions options)
    : m_view(view)
    , m_options(std::move(options))
{
}

QString GridPrinter::pageText(const QString &pattern, int page, int total)
{
    QString text = pattern;
    text.replace(QStringLiteral("[Page #]"), QString::number(page));
    text.replace(QStringLiteral("[Total Pages]"), QString::number(total));
    return text;
}

double GridPrinter::basePointSize() const
{
    const double size = m_view.font().pointSizeF();
    return size > 0 ? size : DefaultPointSize;
}

QList<double> GridPrinter::screenWidths() const
{
    // Kept at 1 or more because the widths are divided by it. Inches are the common unit, from
    // which orientation() makes millimetres and layout() printer pixels.
    const double screenDpi = std::max(1, m_view.logicalDpiX());
    const QHeaderView *header = m_view.horizontalHeader();
    QList<double> widths;
    for (const int c : m_view.shownColumns())
        widths.append(header->sectionSize(c) / screenDpi);
    return widths;
}

QPageLayout::Orientation GridPrinter::orientation() const
{
    double inches = 0;
    for (const double w : screenWidths())
        inches += w;
    // The furthest the table may be shrunk: 7 / 9, about 0.78, for a font of 9 points. A font
    // already below the minimum gives 1 and is left at its size. layout() computes the same
    // factor, and the two must stay alike, or the page is turned for other widths than those laid
    // out.
    const double shrink = m_options.fitToPageWidth ? std::min(1.0, minimumPointSize / basePointSize()) : 1.0;
    const QPageLayout portrait(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, m_options.margins, QPageLayout::Millimeter);
    // With the default margins this is 210 - 25.4 = 184.6 mm, so at 9 points a list up to 184.6 *
    // 9 / 7, about 237 mm wide on screen, stays in portrait.
    const double room = portrait.paintRect(QPageLayout::Millimeter).width();
    return inches * 25.4 * shrink <= room ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// Replaces whatever page was set up on the printer before; pageCount(), tablePointSize() and
// render() take the page as they find it.
void GridPrinter::preparePrinter(QPrinter &printer) const
{
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation(), m_options.margins, QPageLayout::Millimeter);
    printer.setPageLayout(layout);
}

GridPrinter::Layout GridPrinter::layout(QPrinter &printer) const
{
    Layout l;
    const double dpi = printer.resolution();
    // The area inside the margins; render() takes its top left corner as (0, 0).
    l.page = printer.pageLayout().paintRectPixels(int(dpi)).size();

    l.body = m_view.font();
    l.body.setPointSizeF(basePointSize());
    l.bold = l.body;
    l.bold.setBold(true);
    l.title = l.bold;
    l.title.setPointSizeF(l.body.pointSizeF() + 2);

    // Measured against the printer and not the screen, so heights and text widths come in the
    // printer's pixels.
    const QFontMetricsF body(l.body, &printer);
    const QFontMetricsF title(l.title, &printer);
    l.pad = body.averageCharWidth() * 0.6;
    // 1/150 inch before scaling: 8 pixels at 1200 dpi.
    l.pen = dpi / 150.0;
    l.titleLine = title.height() * 1.15;
    l.lineHeight = body.height() * 1.45;
    l.previewHeight = body.height() * 1.2;

    // The page header holds as many lines as its longer side.
    l.titleLines = m_options.title.isEmpty() ? QStringList() : m_options.title.split(QLatin1Char('\n'));
    const qsizetype headerLines = std::max(l.titleLines.size(), m_options.leftTitle.size());
    // One body line of space parts the header from the table; without header lines the table
    // starts at the top edge.
    l.headerHeight = headerLines > 0 ? headerLines * l.titleLine + body.height() : 0;
    l.footerHeight = body.height() * 2.0;

    // Widths as on screen, in the printer's pixels; the font is the screen's too,
    // so a column the screen fits is fitted on paper as well.
    const QList<int> columns = m_view.shownColumns();
    QList<double> widths;
    double tableWidth = 0;
    for (const double inches : screenWidths()) {
        widths.append(inches * dpi);
        tableWidth += inches * dpi;
    }
    // The grid's outer lines are drawn centred on its edges and must stay on the
    // page too.
    const double room = l.page.width() - l.pen;
    const double shrink = m_options.fitToPageWidth ? std::min(1.0, minimumPointSize / basePointSize()) : 1.0;
    if (tableWidth <= room) {
        l.bands = splitColumns(columns, widths, room);
    } else if (tableWidth * shrink <= room) {
        // A room of 4000 and a table of 5000 give 0.8, so 9 points print as 7.2. The columns are
        // split by the table's own width, which they just fill, hence a single band.
        l.scale = room / tableWidth;
        l.bands = splitColumns(columns, widths, tableWidth);
    } else {
        // As few pages across as the smallest readable print allows, then
        // printed as large as those pages leave room for.
        l.bands = splitColumns(columns, widths, room / shrink);
        // A band is at most room / shrink wide, so fitting the widest one cannot scale below
        // `shrink`. With room 700 and shrink 0.7 a band may reach 1000; if the widest is 800, the
        // scale is 0.875. One scale serves all bands, so the rows line up across the sheets.
        double widest = 0;
        for (const Layout::Band &band : std::as_const(l.bands))
            widest = std::max(widest, band.width);
        l.scale = std::min(1.0, room / widest);
    }

    // Divided by the scale because rows are measured unscaled: at 0.8 a page takes a quarter more
    // height of them.
    l.tableHeight = (l.page.height() - l.headerHeight - l.footerHeight) / l.scale;

    const GridModel *model = m_view.gridModel();
    const bool preview = m_view.hasPreview();
    for (int row = 0; row < model->rowCount(); ++row) {
        double height = l.lineHeight;
        // render() tells a row with a preview line by this extra height alone.
        if (preview && !model->isGroupRow(row) && !model->previewText(row).isEmpty())
            height += l.previewHeight;
        l.items.append({ row, height });
    }

    const bool totals = m_options.totals && model->hasTotals();
    Layout::Page page;
    double y = l.lineHeight; // the column captions
    for (int i = 0; i < l.items.size(); ++i) {
        const double h = l.items.at(i).height;
        // A page without rows takes the next one whatever its height; otherwise an empty page
        // would come before each row that is too high.
        if (y + h > l.tableHeight && page.last > page.first) {
            l.pages.append(page);
            page = Layout::Page { i, i, false };
            y = l.lineHeight;
        }
        y += h;
        page.last = i + 1;
    }
    // The totals stay in one piece: with too little room left they move to a page with an empty
    // range of rows. The number of lines must match the one render() draws.
    if (totals) {
        const double totalsHeight = l.lineHeight * std::max(model->totalLineCount(), 1);
        if (y + totalsHeight > l.tableHeight && page.last > page.first) {
            l.pages.append(page);
            page = Layout::Page { int(l.items.size()), int(l.items.size()), false };
        }
        page.totals = true;
    }
    // Appended whatever it holds, so an empty list still prints its captions.
    l.pages.append(page);
    return l;
}

int GridPrinter::pageCount(QPrinter &printer) const
{
    return layout(printer).sheetCount();
}

double GridPrinter::tablePointSize(QPrinter &printer) const
{
    const Layout l = layout(printer);
    return l.body.pointSizeF() * l.scale;
}

int GridPrinter::print(QPrinter &printer) const
{
    preparePrinter(printer);
    return render(printer);
}

bool GridPrinter::printWithDialog() const
{
    QPrinter printer(QPrinter::HighResolution);
    return printWithDialog(printer);
}

bool GridPrinter::printWithDialog(QPrinter &printer) const
{
    // Before the dialog, so that it opens with the orientation the columns need; render() then
    // lays out for whatever page the operator has chosen there.
    preparePrinter(printer);
    if (!Prompt::instance().setUpPrinter(printer))
        return false;
    render(printer);
    return true;
}

void GridPrinter::preview() const
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // Each call lays the list out anew for the printer it is given. The callback holds a bare
    // `this`, so it must not be used beyond this object's life.
    Prompt::instance().previewPrint(printer, [this](QPrinter &target) { render(target); });
}

int GridPrinter::render(QPrinter &printer) const
{
    // Qt stacks override cursors, so each way out of this method has to restore this one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Layout l = layout(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        QApplication::restoreOverrideCursor();
        return 0;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);

    const GridModel *model = m_view.gridModel();
    const QString printed = Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QPen gridPen(lineColor(), l.pen);
    const int total = l.sheetCount();

    // Draws one table row's cells of a band, each text clipped to its cell; on a
    // data row (`row` >= 0) a status picture goes before its text.
    const auto drawCells = [&](const Layout::Band &band, double y, double height, const QFont &font,
                               const std::function<QString(int)> &textOf, const QColor &fill, int row) {
        // An invalid colour means no fill. It is painted before the texts, which it would
        // otherwise cover.
        if (fill.isValid())
            painter.fillRect(QRectF(0, y, band.width, height), fill);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, &printer);
        double x = 0;
        for (int i = 0; i < band.columns.size(); ++i) {
            const int c = band.columns.at(i);
            const double w = band.widths.at(i);
            QRectF cell(x + l.pad, y, w - 2 * l.pad, height);
            if (row >= 0) {
                // Asked for every column of a data row; a null icon leaves the text the full width
                // of its cell.
                const QIcon icon = GridDelegate::pictureIcon(model->data(model->index(row, c), GridModel::PictureRole));
                if (!icon.isNull()) {
                    const double side = height * 0.6;
                    painter.drawPixmap(
                        QRectF(cell.left(), y + (height - side) / 2, side, side).toRect(), icon.pixmap(64, 64));
                    // Moved before the text is elided, so that it is cut to the width the picture
                    // leaves.
                    cell.setLeft(cell.left() + side + l.pad);
                }
            }
            const QString text = metrics.elidedText(textOf(c), Qt::ElideRight, cell.width());
            const int align = int(model->column(c).horizontalAlignment() | Qt::AlignVCenter);
            painter.drawText(cell, align | Qt::TextSingleLine, text);
            x += w;
        }
    };
    // One line more than there are columns: the left edge, then the right edge of each column.
    const auto drawVerticals = [&](const Layout::Band &band, double top, double bottom) {
        painter.setPen(gridPen);
        double x = 0;
        painter.drawLine(QPointF(0, top), QPointF(0, bottom));
        for (const double w : band.widths) {
            x += w;
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    };
    const auto drawTable = [&](const Layout::Page &page, const Layout::Band &band) {
        const double width = band.width;
        // Column captions, repeated on every page.
        double y = 0;
        drawCells(
            band, y, l.lineHeight, l.bold, [model](int c) { return model->column(c).caption; }, captionBackground(),
            -1);
        drawVerticals(band, 0, l.lineHeight);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(0, 0), QPointF(width, 0));
        painter.drawLine(QPointF(0, l.lineHeight), QPointF(width, l.lineHeight));
        y = l.lineHeight;

        for (int i = page.first; i < page.last; ++i) {
            const Layout::Item &item = l.items.at(i);
            const int row = item.row;
            // The group's text runs across the whole band, so only the outer verticals are drawn
            // beside it.
            if (model->isGroupRow(row)) {
                painter.fillRect(QRectF(0, y, width, item.height), GridDelegate::groupBackground());
                painter.setFont(l.bold);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(l.pad, y, width - 2 * l.pad, item.height),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, model->groupText(row));
                painter.setPen(gridPen);
                painter.drawLine(QPointF(0, y), QPointF(0, y + item.height));
                painter.drawLine(QPointF(width, y), QPointF(width, y + item.height));
            } else {
                drawCells(
                    band, y, l.lineHeight, l.body, [model, row](int c) { return model->displayText(row, c); }, QColor(),
                    row);
                drawVerticals(band, y, y + l.lineHeight);
                if (item.height > l.lineHeight) {
                    QFont italic = l.body;
                    italic.setItalic(true);
                    painter.setFont(italic);
                    painter.setPen(GridDelegate::previewColor());
                    // Starts 3 pads in and ends 1 pad before the right edge, hence 4 pads off the
                    // width.
                    const QRectF line(3 * l.pad, y + l.lineHeight, width - 4 * l.pad, item.height - l.lineHeight);
                    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        QFontMetricsF(italic, &printer)
                            .elidedText(model->previewText(row), Qt::ElideRight, line.width()));
                    painter.setPen(gridPen);
                    painter.drawLine(QPointF(0, y + l.lineHeight), QPointF(0, y + item.height));
                    painter.drawLine(QPointF(width, y + l.lineHeight), QPointF(width, y + item.height));
                }
            }
            y += item.height;
            painter.setPen(gridPen);
            // Each row draws only its lower line; its upper one comes from the row above or from
            // the captions.
            painter.drawLine(QPointF(0, y), QPointF(width, y));
        }

        if (page.totals) {
            const int lines = std::max(model->totalLineCount(), 1);
            for (int line = 0; line < lines; ++line) {
                drawCells(
                    band, y + line * l.lineHeight, l.lineHeight, l.bold,
                    [model, line](int c) { return model->totalText(c, line); }, QColor(), -1);
            }
            // The thick line comes last, over the thin one that closed the rows or the captions.
            QPen thick = gridPen;
            thick.setWidthF(l.pen * 2.5);
            painter.setPen(thick);
            painter.drawLine(QPointF(0, y), QPointF(width, y));
        }
    };

    // All the columns of a stretch of rows, then the next rows: the sheets of
    // one stretch lie side by side.
    int sheet = 0;
    for (const Layout::Page &page : l.pages) {
        for (const Layout::Band &band : l.bands) {
            // Beginning to paint has opened the first page already, so a newPage() there would put
            // out a blank sheet. `sheet` is raised before the footer is drawn, which makes page
            // numbers start at 1.
            if (sheet > 0)
                printer.newPage();
            ++sheet;

            // Page header: the left lines and the centred title.
            painter.setPen(Qt::black);
            painter.setFont(l.body);
            for (int i = 0; i < m_options.leftTitle.size(); ++i)
                painter.drawText(QRectF(0, i * l.titleLine, l.page.width(), l.titleLine),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_options.leftTitle.at(i));
            painter.setFont(l.title);
            for (int i = 0; i < l.titleLines.size(); ++i)
                painter.drawText(QRectF(0, i * l.titleLine, l.page.width(), l.titleLine),
                    Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, l.titleLines.at(i));

            // Page footer: when, and which page.
            painter.setFont(l.body);
            // The lower half of the footer's height; the upper half stays blank under the table.
            const QRectF foot(0, l.page.height() - l.footerHeight / 2.0, l.page.width(), l.footerHeight / 2.0);
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, printed);
            painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                pageText(m_options.pageText, sheet, total));

            painter.save();
            // Half a line in from the edge, so the grid's left line is whole.
            painter.translate(l.pen / 2, l.headerHeight);
            // Scaled after the move, so the offset stays in device pixels. restore() brings the
            // pixels back for the next sheet's header.
            painter.scale(l.scale, l.scale);
            drawTable(page, band);
            painter.restore();
        }
    }

    painter.end();
    QApplication::restoreOverrideCursor();
    return total;
}
