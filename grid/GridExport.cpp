/*
 * Writes a list to a workbook file the operator chooses. The grid form of toExcel turns the view
 * into an XlsxSheet through sheetOf and passes it with the view's model to the model form, which
 * asks for a path, creates the file, has XlsxExport fill it and reports the outcome. Column keys
 * become model column numbers on the way, so the writer works with numbers alone.
 */
#include "grid/GridExport.h"

#include "common/Prompt.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "widgets/fmMess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace GridExport {

// Made on first use and then shared. The QPointer turns null once the window is destroyed, so a
// later call builds a new one instead of returning a dangling reference.
fmMess &writtenNotice()
{
    static QPointer<fmMess> notice;
    if (!notice) {
        notice = new fmMess;
        notice->setObjectName(QStringLiteral("exportNotice"));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, notice, &QObject::deleteLater);
    }
    return *notice;
}

XlsxSheet sheetOf(
    const GridView &view, const QStringList &title, const QStringList &columns, const QHash<QString, QString> &captions)
{
    XlsxSheet sheet;
    sheet.title = title;
    const GridModel *model = view.gridModel();
    // Keys the model doesn't know are skipped, here and in the column list below.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        const int c = model->columnOf(it.key());
        if (c >= 0)
            sheet.captions.insert(c, it.value());
    }
    // A given column list replaces both the shown columns and the preview column.
    if (!columns.isEmpty()) {
        for (const QString &key : columns) {
            const int c = model->columnOf(key);
            if (c >= 0)
                sheet.columns.append(c);
        }
        return sheet;
    }
    sheet.columns = view.shownColumns();
    const int preview = view.gridModel()->previewColumn();
    if (preview >= 0 && !sheet.columns.contains(preview))
        sheet.columns.append(preview);
    return sheet;
}

bool toExcel(const GridView &view, const GridExportOptions &options)
{
    if (view.isEmpty())
        return false;
    return toExcel(*view.gridModel(), sheetOf(view, options.title, options.columns, options.captions), options);
}

bool toExcel(const GridModel &model, const XlsxSheet &sheet, const GridExportOptions &options)
{
    if (model.dataRowCount() == 0)
        return false;

    QString path = Prompt::instance().saveFile(
        options.caption, options.folder + options.proposedName, XlsxExport::qtFilter(options.filter), options.suffix);
    if (path.isEmpty())
        return false;
    // A typed "orders" becomes "orders.xlsx", while "orders.old" already has a suffix and stays as
    // it is.
    if (QFileInfo(path).suffix().isEmpty() && !options.suffix.isEmpty())
        path += QLatin1Char('.') + options.suffix;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Client names and phones: the file is the operator's alone, as the
        // data folder is. Made so before a byte goes in; the workbook's writer
        // keeps the mode of the file it truncates.
        QFile owned(path);
        // Failures here are thrown as XlsxError so that they share the writer's handler below.
        if (!owned.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !owned.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw XlsxError(owned.errorString());
        owned.close();
        XlsxExport::write(path, model, sheet, options.workFolder);
    } catch (const XlsxError &) {
        // The wait cursor goes before the message opens, and the success path restores it too:
        // each override needs its own restore.
        QApplication::restoreOverrideCursor();
        Prompt::instance().error(QStringLiteral("Грешка"),
            QStringLiteral("Файлът не може да бъде записан:\n") + QDir::toNativeSeparators(path));
        return false;
    }
    QApplication::restoreOverrideCursor();
    writtenNotice().showMessage(QStringLiteral("Списъкът е записан във файла ") + QDir::toNativeSeparators(path), 3000,
        QApplication::activeWindow());
    return true;
}

} // namespace GridExport
