/*
 * Reads consignment rows from SndHand and derives their currency, state and permitted moves.
 * load() and findByContract() share one column list and the mapping in read(); the currency and
 * state functions then work on the filled record alone, without the database.
 */
#include "secondhand/Consignment.h"

#include "store/Database.h"

namespace {

// A null column, or text that is no ISO date, gives an invalid QDate, which the callers test with
// isValid().
QDate dateOf(const Statement &st, int column)
{
    return st.isNull(column) ? QDate() : QDate::fromString(st.text(column), Qt::ISODate);
}

// read() takes the columns by position, so a change of order here needs the same change there. The
// trailing blank lets a WHERE clause follow.
const QString Select = QStringLiteral(
    "SELECT id, DogNo, DlvNames, DlvAdres, DlvLK, DlvEGN, Art, Serial, ArtNote, DlvPrice, SalePrice, DateGet, "
    "DateSale, DatePay, saled, payed, ClientNames, ClientAdres, ClientInfo, SaleInfo, currency, DlvPriceLev, "
    "SalePriceLev FROM SndHand ");

// Keeps a missing leva amount apart from a stored 0.
std::optional<double> realOf(const Statement &st, int column)
{
    return st.isNull(column) ? std::nullopt : std::optional<double>(st.real(column));
}

Consignment read(const Statement &st)
{
    Consignment c;
    c.id = st.integer(0);
    c.dogNo = st.integer(1);
    c.dlvNames = st.text(2);
    c.dlvAdres = st.text(3);
    c.dlvLK = st.text(4);
    c.dlvEGN = st.text(5);
    c.art = st.text(6);
    c.serial = st.text(7);
    c.artNote = st.text(8);
    c.dlvPrice = st.real(9);
    c.salePrice = st.real(10);
    c.dateGet = dateOf(st, 11);
    c.dateSale = dateOf(st, 12);
    c.datePay = dateOf(st, 13);
    c.saled = st.integer(14) != 0;
    c.payed = st.integer(15) != 0;
    c.clientNames = st.text(16);
    c.clientAdres = st.text(17);
    c.clientInfo = st.text(18);
    c.saleInfo = st.text(19);
    // Needs dateGet, so it must stay below that assignment. A null leaves the currency empty and
    // amountsCurrency() then goes by the dates.
    if (!st.isNull(20))
        c.currency = Currency::fromStoredCode(st.integer(20), c.dateGet);
    c.dlvPriceLev = realOf(st, 21);
    c.salePriceLev = realOf(st, 22);
    return c;
}

} // namespace

Currency Consignment::amountsCurrency() const
{
    // A stored currency wins over any date; without one, a sold record that lacks a valid sale
    // date falls back on the intake date.
    if (currency)
        return *currency;
    // As the upgrade judged the rows it found: the sale set the price of a
    // device sold, the intake that of one still in the shop.
    return Currency::ofDate(saled && dateSale.isValid() ? dateSale : dateGet);
}

std::optional<Consignment> Consignment::load(const Database &db, qlonglong id)
{
    Statement st = db.prepare(Select + QStringLiteral("WHERE id = ?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return read(st);
}

namespace ConsignmentState {

State of(const Consignment &record)
{
    // Only the return to the owner marks the seller paid without a payout date.
    if (record.saled && record.payed && !record.datePay.isValid())
        return State::Returned;
    // The test for a return has to come before this one: with both flags set, only the missing
    // payout date tells Returned from SoldPaidOut.
    if (record.saled)
        return record.payed ? State::SoldPaidOut : State::Sold;
    return record.payed ? State::InShopPaidOut : State::InShop;
}

bool canSell(const Consignment &record)
{
    return !record.saled;
}

bool canPayOut(const Consignment &record)
{
    // The sale does not matter here: a seller may be paid while the device is still in the shop,
    // which gives InShopPaidOut.
    return !record.payed;
}

bool canReturn(const Consignment &record)
{
    return !record.saled && !record.payed;
}

bool canAnnulSale(const Consignment &record)
{
    return record.saled;
}

bool canChangeSalePrice(const Consignment &record)
{
    // A payout alone does not lock the sale price, unlike the payout price below.
    return !record.saled;
}

bool canChangePayoutPrice(const Consignment &record)
{
    return !record.saled && !record.payed;
}

} // namespace ConsignmentState

namespace Consignments {

qlonglong nextContractNumber(const Database &db)
{
    // max() over no rows is null, which toLongLong() reads as 0, hence 1; a largest number of 41
    // gives 42.
    return db.scalar(QStringLiteral("select max(dogno) as maxno from sndhand")).toLongLong() + 1;
}

bool contractNumberTaken(const Database &db, qlonglong dogNo)
{
    return db.scalar(QStringLiteral("select dogno from sndhand where dogno = ?"), { dogNo }).isValid();
}

std::optional<Consignment> findByContract(const Database &db, qlonglong dogNo)
{
    // Ordering by id makes the choice among duplicates repeatable: the lowest id wins.
    Statement st = db.prepare(Select + QStringLiteral("WHERE DogNo = ? ORDER BY id LIMIT 1"));
    st.bind(1, dogNo);
    if (!st.step())
        return std::nullopt;
    return read(st);
}

} // namespace Consignments
