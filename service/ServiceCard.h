#pragma once

#include "documents/DocumentJob.h"
#include "documents/DocumentTemplate.h"

#include <QDate>
#include <QString>

#include <optional>

class PrintDispatch;
struct CurrentSettings;
struct ServiceOrder;
struct ServiceContext;

// The service order card: the paper the client takes home and the copy the
// shop keeps, filled from `serv_order.html` in the data folder. The intake
// prints it for a new order, the register prints it again for a stored one.
namespace ServiceCard {

inline const QString templateName = QStringLiteral("serv_order.html");
inline const QString shopNamePlaceholder = QStringLiteral("%servicename");

// The texts as the intake window shows them. The price stays a number: an
// estimate of nothing prints as a line to write on.
struct Fields {
    QString number;
    QDate taken; // the currency of the price is the one of this day
    QString date;
    QString device; // brand and model for a new order, the stored Art for a reprint
    QString serial;
    QString accessories;
    QString defect;
    QString notes;
    QString clientName;
    QString clientAddress;
    QString clientPhone;
    QString backDate; // as its field shows it; a reprint may have none
    double price = 0;
    // The leva figure the price was agreed at, printed beside a euro one.
    std::optional<double> priceLeva;
};

// The card of a stored order, for its reprint: the device as stored (Art) and
// no return date, which only the intake knows. The price is in the money of
// the day the order was taken: a card of 2025 prints the leva it was signed
// with, even for an order converted to euro since.
Fields fieldsOf(const ServiceOrder &order);

// Refused: a template without the shop's name.
using Outcome = DocumentOutcome;

// The card's template, messages and route: the printer chosen first.
DocumentJob job();

// The placeholders and their values, in the order they are replaced.
DocumentTemplate::Values values(const Fields &fields, const CurrentSettings &settings);

// The firm line of the card's and the protocol's header: "Firm, ЕИК 123456789",
// leaving out what the firm data does not hold yet.
QString firmLine(const CurrentSettings &settings);

// Fills a loaded template in place. A template without the shop's name gets a
// warning and is left as it is: false, print nothing.
bool fill(DocumentTemplate &card, const Fields &fields, const CurrentSettings &settings);

// Loads, fills and prints the card, showing the messages of each failure.
Outcome print(const ServiceContext &context, const Fields &fields, PrintDispatch &dispatch);

} // namespace ServiceCard
