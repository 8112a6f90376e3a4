#pragma once

#include "common/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// One device taken on consignment (a row of SndHand): the seller's, the device's and,
// once sold, the buyer's data. Amounts are counted in the currency the record
// keeps: leva for a device agreed before the changeover, euro for one agreed since
// or converted by a step in euro, which then also keeps the leva figures agreed.
struct Consignment {
    qlonglong id = 0;
    qlonglong dogNo = 0; // the consignment contract number
    QString dlvNames; // the seller
    QString dlvAdres;
    QString dlvLK; // identity card number, 9 digits
    QString dlvEGN; // personal number, 10 digits
    QString art; // brand and model
    QString serial;
    QString artNote; // accessories, defects
    double dlvPrice = 0; // due (or paid) to the seller
    double salePrice = 0;
    QDate dateGet;
    QDate dateSale; // of the sale, or of the return to the owner
    QDate datePay;
    bool saled = false; // the device has left the shop: sold or returned
    bool payed = false; // the seller has been paid out
    QString clientNames; // the buyer, or ConsignmentState::returnedText
    QString clientAdres;
    QString clientInfo;
    QString saleInfo;
    // What the record keeps (SndHand.currency); none for a row an older program
    // wrote, which counts in the currency of the date that set its amounts.
    std::optional<Currency> currency;
    // The leva amounts of a record converted to euro (DlvPriceLev, SalePriceLev).
    std::optional<double> dlvPriceLev;
    std::optional<double> salePriceLev;

    // The currency of dlvPrice and salePrice.
    Currency amountsCurrency() const;

    // Null flags read as false.
    static std::optional<Consignment> load(const Database &db, qlonglong id);
};

// Where a consigned device is. The flags decide it (a return to the owner is the one
// move that sets `payed` without a payout date); the register filters on them,
// enables its commands from them, and the tests check against the same table.
namespace ConsignmentState {

enum class State {
    InShop, // not sold, seller not paid
    InShopPaidOut, // not sold, seller paid out
    Sold, // sold, seller not paid
    SoldPaidOut, // sold and paid out
    Returned, // back with its owner
};

// The buyer's name written for a device given back to its owner.
inline const QString returnedText = QStringLiteral("Върнат на собственика");

State of(const Consignment &record);

// The moves each state allows.
bool canSell(const Consignment &record); // not sold
bool canPayOut(const Consignment &record); // seller not paid yet
bool canReturn(const Consignment &record); // neither sold nor paid
// Sold or returned: an annulment brings the device back into the shop, keeping its
// payout state.
bool canAnnulSale(const Consignment &record);
bool canChangeSalePrice(const Consignment &record); // not sold
bool canChangePayoutPrice(const Consignment &record); // neither sold nor paid

} // namespace ConsignmentState

namespace Consignments {

// One above the largest contract number; 1 for an empty table.
qlonglong nextContractNumber(const Database &db);

bool contractNumberTaken(const Database &db, qlonglong dogNo);

// The record with this contract number, if any (the first, should there be two).
std::optional<Consignment> findByContract(const Database &db, qlonglong dogNo);

} // namespace Consignments
