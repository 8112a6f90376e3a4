#pragma once

#include <QString>

struct CurrentSettings;
struct ShopRecord;

// Whether the shop's and the firm's data are enough for what the program is
// about to do, and the checks of the two windows that edit them.
namespace FirmData {

// At start-up: the shop's name and address, the firm's name and address and
// its responsible person. The identification number may still wait.
bool completeForStart(const CurrentSettings &settings);

// Before a new invoice: the firm's name, responsible person, address and
// identification number, which every invoice carries.
bool completeForInvoice(const CurrentSettings &settings);

// An identification number (ЕИК) of a firm has 9 digits, of a branch 13.
bool bulstatLengthValid(const QString &bulstat);

// The VAT number of a firm: "BG" and the first 9 digits of its identification
// number; empty while that number has neither 9 nor 13 characters.
QString vatFromBulstat(const QString &bulstat);

// The VAT number that documents print: only a firm registered for VAT has one
// to show.
QString printedVat(const CurrentSettings &settings);

// The input a check refused and what the operator is told.
enum class Field { None, ShopName, ShopAddress, Firm, FirmAddress, Mol, Bulstat, Vat };
struct Refusal {
    Field field = Field::None;
    QString message;

    explicit operator bool() const { return field != Field::None; }
};

// The settings window's checks, in its order, on trimmed texts.
Refusal checkSettings(const ShopRecord &record);

// The firm window's checks, in its order, on trimmed texts. A firm registered
// for VAT needs its VAT number there, where it is typed by hand.
Refusal checkFirm(const ShopRecord &record);

} // namespace FirmData
