/*
 * Takes the sale of a consigned device from the typed figures to the stored row. firstStop()
 * judges the input and names the first step that stands in the way, messageOf() gives the text for
 * a refusal, sold() builds the sold record in memory, and store() writes it. The first three touch
 * no database, so the caller can ask again after each answer of the operator, and sold() checks
 * nothing itself: it expects input that firstStop() has let through.
 */
#include "secondhand/ConsignmentSale.h"

#include "common/Money.h"
#include "secondhand/ConsignmentMoney.h"
#include "store/Database.h"
#include "store/RecordCurrency.h"
#include "store/Transaction.h"

#include <QVariant>

namespace ConsignmentSale {

namespace {

// Empty text becomes a null QVariant, so the optional buyer fields are handed on as "no value"
// rather than as an empty string.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString messageOf(Step step)
{
    switch (step) {
    case Step::NegativePrice:
        return negativeText;
    case Step::ClientNames:
        return namesText;
    case Step::ClientAdres:
        return addressText;
    case Step::None:
    case Step::BelowPayout:
        break;
    }
    return {};
}

Step firstStop(const Input &input, const Consignment &record, bool belowPayoutAgreed, const Currency &currency)
{
    // Rounding comes before the sign test, so -0.004 counts as 0 and goes through, while -0.01 is
    // refused.
    const double price = Money::round2(input.price);
    if (price < 0)
        return Step::NegativePrice;
    // Both sides are compared at two decimals in the same currency. A payout of 200.00 leva sold
    // in euro is 102.26: a price of 102.26 passes, 102.25 raises the question.
    const double payout = ConsignmentMoney::of(record, ConsignmentMoney::Amount::Payout, currency).value;
    if (!belowPayoutAgreed && price < Money::round2(payout))
        return Step::BelowPayout;
    if (input.clientNames.trimmed().isEmpty())
        return Step::ClientNames;
    if (input.clientAdres.trimmed().isEmpty())
        return Step::ClientAdres;
    return Step::None;
}

Consignment sold(const Consignment &record, const Input &input, const QDate &today)
{
    Consignment c = record;
    c.salePrice = Money::round2(input.price);
    c.clientNames = input.clientNames.trimmed();
    c.clientAdres = input.clientAdres.trimmed();
    c.clientInfo = input.clientInfo.trimmed();
    c.saleInfo = input.saleInfo.trimmed();
    c.saled = true;
    c.dateSale = today;
    return c;
}

void store(Database &db, const Consignment &record)
{
    Transaction tx(db);
    // The conversion goes before the update, which then puts the typed price over whatever the
    // conversion left in SalePrice. Both become final with the one commit() below.
    RecordCurrency::convertForStep(db, RecordCurrency::consignments(), record.id, record.dateSale);
    db.update(QStringLiteral("SndHand"),
        { { QStringLiteral("SalePrice"), record.salePrice },
            { QStringLiteral("ClientNames"), textValue(record.clientNames) },
            { QStringLiteral("ClientAdres"), textValue(record.clientAdres) },
            { QStringLiteral("ClientInfo"), textValue(record.clientInfo) },
            { QStringLiteral("SaleInfo"), textValue(record.saleInfo) }, { QStringLiteral("saled"), true },
            { QStringLiteral("DateSale"), record.dateSale } },
        QStringLiteral("id = ?"), { record.id });
    tx.commit();
}

} // namespace ConsignmentSale
