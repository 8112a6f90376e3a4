#pragma once

#include "common/ShopError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class GridModel;
class QDate;

// What of a list goes into the worksheet.
struct XlsxSheet {
    QStringList title; // band rows above the column captions, left aligned
    QList<int> columns; // model columns, in the order they are shown
    QHash<int, QString> captions; // model column -> its caption in the file, where it differs from the list's
    bool totals = true; // a row of the footer totals under the last row
    QString name = QStringLiteral("Лист1");
};

// The workbook could not be written; the message says which step failed.
class XlsxError : public ShopError {
public:
    using ShopError::ShopError;
};

// Writes a list to an .xlsx workbook with libxlsxwriter in its constant-memory
// mode (each row goes to a temporary file as it is finished), so a register of any
// length costs the same memory. The rows are written in the model's current
// order, group headers as bold text rows. Values keep their type: numbers as
// numbers ("#,##0.00" for money, which Excel shows with the reader's separators,
// "1 234,50" in Bulgarian), dates as dates shown dd.mm.yyyy, yes/no as "Да"/"Не",
// a status as its text.
namespace XlsxExport {

// The rows pass through temporary files in `workFolder` (the program's private
// working folder; the system's temporary folder when empty). Throws XlsxError
// when the file cannot be written.
void write(const QString &path, const GridModel &model, const XlsxSheet &sheet, const QString &workFolder);

// The width of a column in Excel's character units, from the captions and the
// texts of a bounded sample of rows.
double columnWidth(const GridModel &model, int column);

// The serial day number Excel keeps a date as (1 = 1 January 1900, valid from
// March 1900 on).
double excelDate(const QDate &date);

// "Microsoft Excel worksheet|*.xlsx" (description|patterns, pairs joined by "|",
// patterns by ";") as a Qt file dialog filter: "Microsoft Excel worksheet (*.xlsx)".
// A filter without "|" is returned as it is.
QString qtFilter(const QString &pipeFilter);

} // namespace XlsxExport
