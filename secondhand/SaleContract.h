#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QString>

class PrintDispatch;
struct Consignment;
struct CurrentSettings;
struct ServiceContext;

// The sale contract the buyer signs, printed from `salecontract.html` for a
// sold record: by the sale after "OK" and again from the register.
namespace SaleContract {

inline const QString templateName = QStringLiteral("salecontract.html");

// The contract's template, messages and route: the printer chosen first.
DocumentJob job();

// The placeholders and their values. "%datesale" is the day of the sale, the
// contract's own date; "%date" stays the intake date, the date of the
// consignment contract the sale refers to. The price is in the currency of the
// day of the sale; "%price_lev" is the leva figure it was agreed at, "(200,00
// лв.)", when a sale in euro converts a price agreed in leva, else empty.
DocumentTemplate::Values values(const Consignment &record, const CurrentSettings &settings);

// Prints the contract of `record` as it is stored, showing the messages of
// each failure. The record is never touched.
DocumentOutcome print(const Consignment &record, const ServiceContext &context, PrintDispatch &dispatch);

} // namespace SaleContract
