#include "grid/GridExport.h"

#include "common/Prompt.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace GridExport {

XlsxSheet sheetOf(
    const GridView &view, const QStringList &title, const QStringList &columns, const QHash<QString, QString> &captions)
{
    XlsxSheet sheet;
    sheet.title = title;
    const GridModel *model = view.gridModel();
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        const int c = model->columnOf(it.key());
        if (c >= 0)
            sheet.captions.insert(c, it.value());
    }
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
    if (QFileInfo(path).suffix().isEmpty() && !options.suffix.isEmpty())
        path += QLatin1Char('.') + options.suffix;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        XlsxExport::write(path, model, sheet, options.workFolder);
    } catch (const XlsxError &) {
        QApplication::restoreOverrideCursor();
        Prompt::instance().error(QStringLiteral("Грешка"),
            QStringLiteral("Файлът не може да бъде записан:\n") + QDir::toNativeSeparators(path));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace GridExport
