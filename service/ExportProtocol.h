#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QDate>
#include <QString>

class PrintDispatch;
struct CurrentSettings;
struct ServiceContext;
struct ServiceOrder;

// The export protocol: the paper that goes with a device to the external
// service repairing it, filled from `serv_export.html` in the data folder and
// printed through the print dialog.
namespace ExportProtocol {

inline const QString templateName = QStringLiteral("serv_export.html");
// The protocol is made out in two copies, one for each side; every copy is
// printed whole, on pages of its own.
inline constexpr int copies = 2;

// Printed once handed to the printing program with its dialog (the dialog route
// is never Cancelled here); Refused: a template without the shop's name, or a
// failed filling.
using Outcome = DocumentOutcome;

// The protocol's template, messages and route: the system's print dialog.
DocumentJob job();

// The placeholders and their values, in the order they are replaced.
DocumentTemplate::Values values(const ServiceOrder &order, const CurrentSettings &settings, const QDate &today);

// Fills a loaded template in place, in its two copies; a template without the
// shop's name gets a warning and stays as it is: false, print nothing.
bool fill(DocumentTemplate &protocol, const ServiceOrder &order, const CurrentSettings &settings, const QDate &today);

// Loads, fills and prints the protocol of `order`, showing the message of each
// failure.
Outcome print(const ServiceContext &context, const ServiceOrder &order, PrintDispatch &dispatch);

} // namespace ExportProtocol
