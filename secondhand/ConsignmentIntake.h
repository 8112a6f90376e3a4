#pragma once

#include "secondhand/Consignment.h"

#include <QDate>
#include <QString>

class Database;

// What "Запис" of the device intake checks and stores, without its window.
namespace ConsignmentIntake {

// What each input takes: the width of the field that keeps it, so that nothing
// printed on the signed contract is cut without the operator seeing it.
constexpr int serialLength = 25;
constexpr int noteLength = 50;
constexpr int namesLength = 35;
constexpr int addressLength = 50;
constexpr int egnLength = 10;
constexpr int idCardLength = 9;

// The intake as the window holds it.
struct Input {
    qlonglong dogNo = 0;
    QString brand;
    QString model;
    QString serial;
    QString note;
    double salePrice = 0;
    double dlvPrice = 0;
    bool payNow = false; // "Незабавно изплащане"
    QString names;
    QString address;
    QString egn;
    QString idCard;
};

// The inputs in the order "Запис" checks them.
enum class Field { None, ContractNumber, Brand, Model, Serial, PayoutPrice, SalePrice, Names, Address, Egn, IdCard };

// The first input that refuses, with its message; an empty message only moves
// the focus there.
struct Verdict {
    Field field = Field::None;
    QString message;
};

inline const QString errorCaption = QStringLiteral("Грешка");

// The seller's names as they are stored and shown once the field is left: one
// blank between words, each word with a capital first letter, the rest as typed.
QString normaliseNames(const QString &names);

// The first step of "Запис" that refuses. The names are judged normalised and
// the address trimmed, as they are stored.
Verdict check(const Input &input);

// The new record as "Запис" stores it: in the shop, taken in `today`, and
// paid out the same day when the seller is paid at once.
Consignment record(const Input &input, const QDate &today);

// Appends the record, its prices in the currency of its intake date, and
// returns its id. A contract number taken since the window showed it is
// replaced, silently, by the next free one; `record` gets the number, id and
// currency it was stored under.
qlonglong store(Database &db, Consignment &record);

} // namespace ConsignmentIntake
