/*
 * Finds a contract's files, lays out its amounts and runs the print that the contracts share.
 * print() gives printDocument() the folders chosen by sources() and a callback that runs fill() on
 * the template.
 */
#include "secondhand/ContractPrint.h"

#include "common/Format.h"
#include "documents/PrintDispatch.h"
#include "service/ServiceContext.h"
#include "settings/CurrentSettings.h"
#include "settings/Folders.h"

#include <QFileInfo>

namespace ContractPrint {

namespace {

QString folderHolding(const QString &name, const QString &dataFolder, const QString &programFolder)
{
    const QString data = Folders::withSeparator(dataFolder);
    // Without the test for an empty folder, the bare name would be looked up in the working
    // directory.
    if (!data.isEmpty() && QFileInfo(data + name).isFile())
        return data;
    return Folders::withSeparator(programFolder);
}

} // namespace

QString figures(double amount)
{
    return Format::formatMoney(amount).rightJustified(8, QLatin1Char(' '));
}

DocumentSources sources(const QString &templateName, const QString &dataFolder, const QString &programFolder)
{
    DocumentSources s;
    // Each file is looked up on its own, so a shop's own template can go with the program folder's
    // logo.
    s.templateFolder = folderHolding(templateName, dataFolder, programFolder);
    s.logoFolder = folderHolding(PrintDispatch::logoName, dataFolder, programFolder);
    s.caption = QStringLiteral("Съобщение");
    return s;
}

bool fill(DocumentTemplate &contract, const DocumentTemplate::Values &values, const CurrentSettings &settings)
{
    contract.applyLogo(settings);
    contract.replaceAtOnce(values);
    return contract.copySheet(settings);
}

DocumentOutcome print(const DocumentJob &job, const DocumentTemplate::Values &values, const ServiceContext &context,
    PrintDispatch &dispatch)
{
    // `values` is captured by reference, so the callback must not outlive this call.
    return printDocument(job, sources(job.templateName, context.dataFolder, context.programFolder), dispatch,
        [&values](DocumentTemplate &contract) { return fill(contract, values, CurrentSettings::current()); });
}

} // namespace ContractPrint
