/*
 * Applies the later steps of a consignment's life to its stored row. Each move works out its new
 * field values from the record it is given and today's currency, then hands them to write(), which
 * converts the row if needed and updates it in one transaction. The record passed in is const and
 * keeps its old values, so a caller that goes on using it has to read it again.
 */
#include "secondhand/ConsignmentMoves.h"

#include "common/Clock.h"
#include "common/Money.h"
#include "secondhand/ConsignmentMoney.h"
#include "store/Database.h"
#include "store/RecordCurrency.h"
#include "store/Transaction.h"

#include <algorithm>

namespace ConsignmentMoves {

namespace {

const QString Table = QStringLiteral("SndHand");

// The move's fields, after the conversion the day's currency asks for.
void write(Database &db, const Consignment &record, const Database::Values &values)
{
    // The conversion has to come before the update: the new amounts are already in today's
    // currency and must not be converted themselves. One transaction keeps a converted row from
    // being left without its move.
    Transaction tx(db);
    RecordCurrency::convertForStep(db, RecordCurrency::consignments(), record.id, Clock::today());
    db.update(Table, values, QStringLiteral("id = ?"), { record.id });
    tx.commit();
}

} // namespace

std::optional<double> payoutBound(const Consignment &record, const Currency &currency)
{
    if (record.saled)
        return ConsignmentMoney::of(record, ConsignmentMoney::Amount::Sale, currency).value;
    return std::nullopt;
}

// With a sale price of 150 on a sold device, 180 becomes 150 and -5 becomes 0. The bound is itself
// raised to at least 0, so the result is never negative.
double clampPayout(const Consignment &record, double amount, const Currency &currency)
{
    amount = std::max(amount, 0.0);
    if (const std::optional<double> bound = payoutBound(record, currency))
        amount = std::min(amount, std::max(*bound, 0.0));
    return amount;
}

// The amount is clamped in the currency of the same clock day that write() converts for, then
// rounded.
void payOut(Database &db, const Consignment &record, double amount)
{
    write(db, record,
        { { QStringLiteral("DlvPrice"), Money::round2(clampPayout(record, amount, Currency::ofDate(Clock::today()))) },
            { QStringLiteral("DatePay"), Clock::today() }, { QStringLiteral("payed"), true } });
}

// Payouts of zero or less are refused first, locked or not. With 100 and 100 the answer is
// SaleNotAbove, or AskBelow when the payout is locked; 100 and 120 is accepted.
PriceVerdict priceVerdict(double dlvPrice, double salePrice, bool payoutLocked)
{
    dlvPrice = Money::round2(dlvPrice);
    salePrice = Money::round2(salePrice);
    if (!(dlvPrice > 0))
        return PriceVerdict::NotPositive;
    if (dlvPrice >= salePrice)
        return payoutLocked ? PriceVerdict::AskBelow : PriceVerdict::SaleNotAbove;
    return PriceVerdict::Accept;
}

bool payoutPriceLocked(const Consignment &record)
{
    return !ConsignmentState::canChangePayoutPrice(record);
}

// Stores both prices without judging them, so priceVerdict() has to be asked beforehand.
void changePrices(Database &db, const Consignment &record, double dlvPrice, double salePrice)
{
    write(db, record,
        { { QStringLiteral("DlvPrice"), Money::round2(dlvPrice) },
            { QStringLiteral("SalePrice"), Money::round2(salePrice) } });
}

void returnToOwner(Database &db, const Consignment &record)
{
    // The sale price is set to the payout price as it reads in today's currency, because write()
    // converts the row before storing it. DatePay is not among the written fields.
    write(db, record,
        { { QStringLiteral("saled"), true }, { QStringLiteral("payed"), true },
            { QStringLiteral("ClientNames"), ConsignmentState::returnedText },
            { QStringLiteral("SalePrice"),
                ConsignmentMoney::of(record, ConsignmentMoney::Amount::Payout, Currency::ofDate(Clock::today()))
                    .value },
            { QStringLiteral("DateSale"), Clock::today() } });
}

void annulSale(Database &db, const Consignment &record)
{
    // The null values clear the columns to NULL.
    Database::Values values = { { QStringLiteral("saled"), false }, { QStringLiteral("DateSale"), QVariant() },
        { QStringLiteral("ClientNames"), QVariant() }, { QStringLiteral("ClientAdres"), QVariant() },
        { QStringLiteral("ClientInfo"), QVariant() }, { QStringLiteral("SaleInfo"), QVariant() } };
    // The state is read from the record as it was before this write, while it still carries the
    // marks of the return.
    if (ConsignmentState::of(record) == ConsignmentState::State::Returned)
        values.append({ QStringLiteral("payed"), false });
    write(db, record, values);
}

} // namespace ConsignmentMoves
