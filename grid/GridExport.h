#pragma once

#include "grid/XlsxExport.h"

#include <QHash>
#include <QString>
#include <QStringList>

class GridModel;
class fmMess;
class GridView;

struct GridExportOptions {
    QString folder; // where the save dialog opens: the documents folder
    QString proposedName; // the list's file name without extension: "serv_orders"
    QStringList title; // band rows above the column captions; empty for none
    QString caption = QStringLiteral("Експорт в Excel");
    QString filter = QStringLiteral("Microsoft Excel worksheet|*.xlsx");
    QString suffix = QStringLiteral("xlsx");
    QString workFolder; // the program's private working folder, for the rows on their way
    // The columns written, by key and in this order, shown or not; empty: the
    // list as shown. With their captions in the file where those differ.
    QStringList columns;
    QHash<QString, QString> captions;
};

// The "Експорт" command of every list: asks for the file through Prompt and
// writes the list as the grid shows it (shown columns in their order, then the
// preview line's column, rows in the current order, the totals).
namespace GridExport {

// The sheet a grid's list makes: the shown columns and the preview line's, or
// `columns` (keys) when given.
XlsxSheet sheetOf(const GridView &view, const QStringList &title, const QStringList &columns = {},
    const QHash<QString, QString> &captions = {});

// False when there was nothing to export, the dialog was cancelled or the file
// could not be written (reported with the caption "Грешка"). A written file is
// readable by its owner alone, and the notice window names it for a moment.
bool toExcel(const GridView &view, const GridExportOptions &options);
// The same for a list of rows no grid shows: `sheet` says what of it goes in
// (the options' columns, captions and title are not read).
bool toExcel(const GridModel &model, const XlsxSheet &sheet, const GridExportOptions &options);

// The notice that names a written file.
fmMess &writtenNotice();

} // namespace GridExport
