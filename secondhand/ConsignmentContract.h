#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QString>

class PrintDispatch;
struct Consignment;
struct CurrentSettings;
struct ServiceContext;

// The consignment contract the seller signs when the device is taken in,
// printed from `consignation.html` for a stored record: by the intake after
// "Запис" and again from the register.
namespace ConsignmentContract {

inline const QString templateName = QStringLiteral("consignation.html");

// The contract's template, messages and route: the printer chosen first.
DocumentJob job();

// The placeholders and their values: amounts in the currency of the intake
// date, in figures and in words.
DocumentTemplate::Values values(const Consignment &record, const CurrentSettings &settings);

// Prints the contract of `record` as it is stored, showing the messages of
// each failure. The record is never touched.
DocumentOutcome print(const Consignment &record, const ServiceContext &context, PrintDispatch &dispatch);

} // namespace ConsignmentContract
