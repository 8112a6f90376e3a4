#pragma once

#include "secondhand/Consignment.h"

#include <optional>

class Database;

// The corrections of a consignment record after its intake: the payout to the
// seller, a change of its prices, its return to the owner and the annulment of
// its sale. Each writes only its own fields of the one SndHand row.
//
// Amounts come and go in the currency of today. A record agreed in leva met by
// any of these moves on or after the changeover is converted first, in the same
// transaction, so the amounts written beside its converted ones are euro too.
namespace ConsignmentMoves {

// The payout's upper bound: a sold device pays out at most its sale price (in
// `currency`); one still in the shop has none.
std::optional<double> payoutBound(const Consignment &record, const Currency &currency = Currency::today());
// `amount` brought into 0 .. payoutBound.
double clampPayout(const Consignment &record, double amount, const Currency &currency = Currency::today());
// DlvPrice = the amount (clamped), DatePay = today, payed = yes. The amount
// agreed at intake is not kept apart, but the leva figure of a record
// converted now is.
void payOut(Database &db, const Consignment &record, double amount);

// What "Запис" of the price window makes of two prices.
enum class PriceVerdict {
    Accept,
    NotPositive, // "Въведете положителна цена!"
    SaleNotAbove, // "Продажната цена трябва да е по-голяма от изкупната!"
    AskBelow, // paid out already: the sale price may stay at or below it, when confirmed
};
PriceVerdict priceVerdict(double dlvPrice, double salePrice, bool payoutLocked);
// Whether the record's payout price may still change: not once paid out.
bool payoutPriceLocked(const Consignment &record);
void changePrices(Database &db, const Consignment &record, double dlvPrice, double salePrice);

// Back with its owner: sold and paid without a payout date, the buyer
// "Върнат на собственика", sold at its payout price today.
void returnToOwner(Database &db, const Consignment &record);

// The device is back in the shop: the sale's date, buyer and notes are cleared.
// The payout stays as it was, except after a return to the owner: that return
// marked the seller paid without paying anything, so the mark goes with it and
// the seller is owed the money again.
void annulSale(Database &db, const Consignment &record);

} // namespace ConsignmentMoves
