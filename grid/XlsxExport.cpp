/*
 * Turns a grid's current rows into a one-sheet workbook in a single pass. write() opens the
 * workbook, sets the column widths, then puts down titles, captions, rows and totals strictly from
 * top to bottom, because in constant-memory mode a finished row cannot be returned to. Every text
 * from the model or the sheet goes through one reused Utf8 buffer. A cell that fails does not stop
 * the pass: the first error is kept and thrown once the workbook is closed. qtFilter stands apart
 * and only rewrites a file dialog filter.
 */
#include "grid/XlsxExport.h"

#include "common/Money.h"
#include "grid/GridModel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <string>

namespace XlsxExport {

namespace {

// Excel counts a 29 February 1900 that did not exist, so from March 1900 on its day zero falls on
// 30 December 1899 and not on the 31st.
constexpr qint64 JulianDayOfExcelZero = 2415019; // 30 December 1899
constexpr int LongestCell = 32767; // Excel's limit for one cell's text
constexpr double WidestColumn = 80.0;
// Bounds the work on a long register: the widths are settled before the first row is written, so
// measuring every row would mean a second full pass.
constexpr int SampledRows = 500;

// UTF-8 for libxlsxwriter without a heap allocation per cell: the buffer grows to
// the longest text once and is reused.
class Utf8 {
public:
    // The pointer leads into the shared buffer and holds only until the next call, so two results
    // must not be used in one library call.
    const char *operator()(QStringView text)
    {
        // libxlsxwriter refuses a longer text with an error, which would fail the whole export; a
        // cut text still gets written.
        if (text.size() > LongestCell)
            text = text.first(LongestCell);
        // One UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for its
        // two units), and one byte more holds the closing zero: 100 units need 301 bytes.
        const size_t needed = size_t(text.size()) * 3 + 1;
        if (m_buffer.size() < needed)
            m_buffer.resize(needed);
        // The buffer may still hold a longer text from an earlier cell, so the zero has to go
        // exactly where the encoder stopped.
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.data();
    }

private:
    QStringEncoder m_encoder { QStringEncoder::Utf8 };
    std::string m_buffer;
};

// The workbook owns these formats; the pointers are dead once it is closed or freed.
struct Formats {
    lxw_format *title = nullptr;
    lxw_format *caption = nullptr;
    lxw_format *integer = nullptr;
    lxw_format *money = nullptr;
    lxw_format *date = nullptr;
    lxw_format *group = nullptr;
    lxw_format *totalMoney = nullptr;
    lxw_format *totalInteger = nullptr;
};

Formats makeFormats(lxw_workbook *book)
{
    Formats f;
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    format_set_align(f.title, LXW_ALIGN_LEFT);

    f.caption = workbook_add_format(book);
    format_set_bold(f.caption);
    format_set_bottom(f.caption, LXW_BORDER_THIN);

    f.integer = workbook_add_format(book);
    format_set_num_format(f.integer, "0");

    f.money = workbook_add_format(book);
    format_set_num_format(f.money, "#,##0.00");

    f.date = workbook_add_format(book);
    format_set_num_format(f.date, "dd.mm.yyyy");
    format_set_align(f.date, LXW_ALIGN_CENTER);

    f.group = workbook_add_format(book);
    format_set_bold(f.group);

    f.totalMoney = workbook_add_format(book);
    format_set_bold(f.totalMoney);
    format_set_top(f.totalMoney, LXW_BORDER_THIN);
    format_set_num_format(f.totalMoney, "#,##0.00");

    f.totalInteger = workbook_add_format(book);
    format_set_bold(f.totalInteger);
    format_set_top(f.totalInteger, LXW_BORDER_THIN);
    format_set_num_format(f.totalInteger, "0");
    return f;
}

// Reads the three plain number types straight from the variant and leaves the rest to QVariant's
// conversion. `ok` turns false for something like a text that is no number, and write() then keeps
// the cell as text.
double rawNumber(const QVariant &raw, bool *ok)
{
    switch (raw.typeId()) {
    case QMetaType::Double:
        *ok = true;
        return *static_cast<const double *>(raw.constData());
    case QMetaType::Int:
        *ok = true;
        return *static_cast<const int *>(raw.constData());
    case QMetaType::LongLong:
        *ok = true;
        return double(*static_cast<const qlonglong *>(raw.constData()));
    default:
        return raw.toDouble(ok);
    }
}

QString describe(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// The date must be valid, which write() checks first. 1 March 1900 is Julian day 2415080 and gives
// 61; 1 January 2000 gives 36526.
double excelDate(const QDate &date)
{
    return double(date.toJulianDay() - JulianDayOfExcelZero);
}

// Takes the longest text in characters, adds 2 and stops at WidestColumn: 12 characters give 14,
// 100 give 80.
double columnWidth(const GridModel &model, int column)
{
    const GridColumn &definition = model.column(column);
    qsizetype widest = definition.caption.size();
    const auto measure = [&](int row) { widest = std::max(widest, model.displayText(row, column).size()); };
    for (const int row : model.sampleRows(SampledRows))
        measure(row);
    // The sample can miss the longest text, so the row the model names for this column is measured
    // too. It is a source row and has to be turned into a displayed one; a negative number means
    // there is none.
    const int source = model.widestSourceRow(column);
    if (source >= 0)
        measure(model.rowOfSource(source));
    for (int line = 0; line < model.totalLineCount(); ++line)
        widest = std::max(widest, model.totalText(column, line).size());
    // A date cell is shown as dd.mm.yyyy, ten characters, whatever the grid's own text takes; in a
    // narrower column Excel shows only # signs.
    if (definition.kind == GridKind::Date)
        widest = std::max<qsizetype>(widest, 10);
    // A little air on both sides, as the grid itself leaves.
    return std::min(WidestColumn, double(widest) + 2.0);
}

void write(const QString &path, const GridModel &model, const XlsxSheet &sheet, const QString &workFolder)
{
    Utf8 utf8;
    const QByteArray file = QFile::encodeName(path);

    // The rows pass through temporary files of ours, not the shared /tmp.
    QByteArray temporary = QFile::encodeName(QDir::toNativeSeparators(workFolder));
    if (temporary.isEmpty())
        temporary = QFile::encodeName(QDir::tempPath());

    lxw_workbook_options options {};
    // From here on cells must be written in ascending row order: the library flushes a row when a
    // later one begins.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temporary.data();
    // The file itself is put together in workbook_close, so a path that cannot be written shows up
    // there and not here.
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw XlsxError(QStringLiteral("the workbook could not be created"));

    // Excel allows 31 characters in a sheet name. A name with a character it forbids, such as a
    // slash, still ends in the null worksheet below.
    const QString sheetName = sheet.name.isEmpty() ? QStringLiteral("Лист1") : sheet.name.left(31);
    lxw_worksheet *ws = workbook_add_worksheet(book, utf8(sheetName));
    if (!ws) {
        // This path does not reach workbook_close, so the workbook is released by hand.
        lxw_workbook_free(book);
        throw XlsxError(QStringLiteral("the worksheet could not be added"));
    }
    const Formats f = makeFormats(book);

    // Unknown columns are dropped and the rest close up: 0, 9, 2 in a model of five columns become
    // sheet columns 0 and 1. Below, `i` is the sheet's column and `c` the model's.
    QList<int> columns;
    for (const int c : sheet.columns) {
        if (c >= 0 && c < model.columnCount())
            columns.append(c);
    }
    const auto captionOf = [&](int c) { return sheet.captions.value(c, model.column(c).caption); };
    for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i) {
        const int c = columns.at(int(i));
        // columnWidth knows only the model's caption, so a longer one given for the file is
        // measured here: 20 characters over a column of width 14 make it 22.
        const double width = std::max(columnWidth(model, c), std::min(WidestColumn, captionOf(c).size() + 2.0));
        worksheet_set_column(ws, i, i, width, nullptr);
    }

    lxw_error failure = LXW_NO_ERROR;
    // Keeps the first error and lets the writing go on, so that the workbook is always closed
    // before anything is thrown.
    const auto check = [&failure](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR)
            failure = e;
    };

    lxw_row_t line = 0;
    for (const QString &title : sheet.title)
        check(worksheet_write_string(ws, line++, 0, utf8(title), f.title));

    for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i)
        check(worksheet_write_string(ws, line, i, utf8(captionOf(columns.at(int(i)))), f.caption));
    ++line;

    // These bytes go to the library without Utf8, so the source has to be compiled with UTF-8
    // literals.
    static const char yes[] = "Да";
    static const char no[] = "Не";
    const int rowCount = model.rowCount();
    for (int row = 0; row < rowCount; ++row, ++line) {
        // A group row has only its one text, in the first column; `continue` still moves `line`
        // on, so sheet and model rows stay in step.
        if (model.isGroupRow(row)) {
            check(worksheet_write_string(ws, line, 0, utf8(model.groupText(row)), f.group));
            continue;
        }
        for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i) {
            const int c = columns.at(int(i));
            const GridColumn &definition = model.column(c);
            const QVariant &raw = model.rawValue(row, c);
            // No cell is written at all, so an empty amount does not become 0, nor an empty yes/no
            // a "Не".
            if (GridValue::isEmpty(raw))
                continue;
            switch (definition.kind) {
            case GridKind::Text:
                if (raw.typeId() == QMetaType::QString)
                    check(worksheet_write_string(
                        ws, line, i, utf8(*static_cast<const QString *>(raw.constData())), nullptr));
                else
                    check(worksheet_write_string(ws, line, i, utf8(raw.toString()), nullptr));
                break;
            case GridKind::Integer:
            case GridKind::Money: {
                bool ok = false;
                const double value = rawNumber(raw, &ok);
                if (ok)
                    check(worksheet_write_number(
                        ws, line, i, value, definition.kind == GridKind::Money ? f.money : f.integer));
                else
                    check(worksheet_write_string(ws, line, i, utf8(raw.toString()), nullptr));
                break;
            }
            case GridKind::Date: {
                const QDate date = GridValue::toDate(raw);
                if (date.isValid())
                    check(worksheet_write_number(ws, line, i, excelDate(date), f.date));
                break;
            }
            case GridKind::YesNo:
            case GridKind::Check:
                check(worksheet_write_string(ws, line, i, raw.toBool() ? yes : no, nullptr));
                break;
            case GridKind::Status:
                check(worksheet_write_string(ws, line, i, utf8(definition.statusText(raw)), nullptr));
                break;
            }
        }
    }

    // At least one line is written even when the model has no split: no split lines give one row,
    // two currencies give two.
    if (sheet.totals && model.hasTotals()) {
        // A line per value of the model's split (the sums of each currency),
        // the split column naming it.
        for (int totalLine = 0; totalLine < std::max(model.totalLineCount(), 1); ++totalLine, ++line) {
            for (lxw_col_t i = 0; i < lxw_col_t(columns.size()); ++i) {
                const int c = columns.at(int(i));
                const QVariant total = model.total(c, totalLine);
                // A column without a total may still have a text for this line, such as the name
                // of the split value.
                if (!total.isValid()) {
                    const QString text = model.totalText(c, totalLine);
                    if (!text.isEmpty())
                        check(worksheet_write_string(ws, line, i, utf8(text), f.group));
                    continue;
                }
                // A Money column with another kind of total is neither rounded nor shown with
                // decimals.
                const bool money = model.column(c).kind == GridKind::Money && model.column(c).total == GridTotal::Sum;
                // A sum of amounts to the cent, as the footer shows it, not
                // with the noise of adding binary fractions.
                const double value = money ? Money::round2(total.toDouble()) : total.toDouble();
                check(worksheet_write_number(ws, line, i, value, money ? f.totalMoney : f.totalInteger));
            }
        }
    }

    // Closing writes the file and frees the workbook even when it fails, so neither `book` nor the
    // formats may be used after it.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw XlsxError(describe(closed));
    // The file has already been written by now, so a caller that catches this error may find one
    // at `path`.
    if (failure != LXW_NO_ERROR)
        throw XlsxError(describe(failure));
}

// "Excel|*.xlsx;*.xls|All|*.*" becomes "Excel (*.xlsx *.xls);;All (*.*)".
QString qtFilter(const QString &pipeFilter)
{
    if (!pipeFilter.contains(QLatin1Char('|')))
        return pipeFilter;
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over whole pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        filters.append(
            parts.at(i).trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace XlsxExport
