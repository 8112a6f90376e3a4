#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QString>

class PrintDispatch;
struct CurrentSettings;
struct ServiceContext;

// What the two contracts of the consignment trade share: where their files are
// found, how their amounts look, and the print itself.
namespace ContractPrint {

// "%8.2n": two decimals, the thousands grouped, at least 8 characters wide.
QString figures(double amount);

// The template and the logo from the data folder when the shop keeps its own
// there (its own wording, and what the archive saves), else from the program
// folder; the contract's messages carry the caption "Съобщение".
DocumentSources sources(const QString &templateName, const QString &dataFolder, const QString &programFolder);

// The logo step, the values in one pass (a value that holds a placeholder's
// text prints as typed) and the sheet copy, which says "Error" and refuses the
// print when the template lacks its markers.
bool fill(DocumentTemplate &contract, const DocumentTemplate::Values &values, const CurrentSettings &settings);

// Loads, fills and prints one contract with the current settings.
DocumentOutcome print(const DocumentJob &job, const DocumentTemplate::Values &values, const ServiceContext &context,
    PrintDispatch &dispatch);

} // namespace ContractPrint
