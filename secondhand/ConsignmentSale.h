#pragma once

#include "secondhand/Consignment.h"

#include <QDate>
#include <QString>

class Database;

// What "OK" of the sale checks and stores, without its window.
namespace ConsignmentSale {

// Each buyer field keeps this many characters.
constexpr int textLength = 50;

// The sale as the window holds it.
struct Input {
    double price = 0;
    QString clientNames;
    QString clientAdres;
    QString clientInfo;
    QString saleInfo;
};

// The steps of "OK" that can stop it, in their order. BelowPayout is a
// question: the operator may go on.
enum class Step { None, NegativePrice, BelowPayout, ClientNames, ClientAdres };

inline const QString errorCaption = QStringLiteral("Грешка");
inline const QString questionCaption = QStringLiteral("Съобщение");
inline const QString negativeText = QStringLiteral("Не може да въвеждате отрицателна цена!");
inline const QString belowPayoutText = QStringLiteral(
    "Въвели сте цена, по-ниска от цената за изплащане по договора!\rЖелаете ли да продължите с продажбата?");
inline const QString namesText = QStringLiteral("Въведете имената на клиента!");
inline const QString addressText = QStringLiteral("Въведете адреса на клиента!");

// The message of a step that refuses; empty for the question and for None.
QString messageOf(Step step);

// The first step that stops the sale of `record`. A price below the payout
// price stops it until the operator has agreed to it (`belowPayoutAgreed`);
// a price of 0 and one equal to the payout price go through. The price is
// typed in `currency`, and the payout price is judged in it: a leva payout
// met by a sale in euro at its euro figure.
Step firstStop(const Input &input, const Consignment &record, bool belowPayoutAgreed,
    const Currency &currency = Currency::today());

// The record as the sale leaves it: sold `today` to the buyer typed, at the
// price typed. The payout and the seller's data stay as they were.
Consignment sold(const Consignment &record, const Input &input, const QDate &today);

// Writes the sale of `record` (as sold() made it): a record agreed in leva and
// sold in euro is converted first, in the same transaction, so its payout
// price is in euro like the price it is sold at.
void store(Database &db, const Consignment &record);

} // namespace ConsignmentSale
