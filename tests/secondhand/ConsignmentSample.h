/*
 * Supplies a fixed set of consignment rows and writes them to the SndHand table of an open
 * database. insertAll() walks records() and hands each one to insert(), which copies its fields
 * and derives the remaining columns from the contract number and the buyer text. Missing dates and
 * buyer texts are stored as null, not as empty values. Tests look rows up by contract number and
 * compare exact amounts and dates, so changing a row here changes what they must expect.
 */
#pragma once

#include "store/Database.h"

#include <QDate>
#include <QList>
#include <QVariant>

// Consigned devices in every state, for the register's tests: in the shop, in
// the shop and paid out, sold, sold and paid out, returned to the owner, and a
// row of an older program with its flags left empty. Today is 15.12.2026.
namespace ConsignmentSample {

// The texts are UTF-8 string literals, converted only on insertion. Members with defaults come
// last so that a row can stop early; a row needing a later one fills the gap with {}, as number 2
// does to reach datePay.
struct Record {
    int dogNo;
    const char *seller;
    const char *art;
    const char *serial;
    double dlvPrice;
    double salePrice;
    QDate dateGet;
    QVariant saled; // null: left empty
    QVariant payed;
    QDate dateSale = {};
    QDate datePay = {};
    const char *buyer = "";
    const char *buyerInfo = "";
};

// The rows are laid out around this day: number 4 was paid out, number 5 returned and number 12
// taken in on it.
inline QDate today()
{
    return QDate(2026, 12, 15);
}

inline QList<Record> records()
{
    // Numbers 4 and 5 both have saled and payed set; only the payout date tells the sold and paid
    // device from the returned one. Some texts carry an apostrophe, markup or an ampersand, and 1,
    // 12 and 120 begin with the same digit, so a match on part of a number finds several rows.
    return {
        { 1, "Иван Петров", "Телевизор Samsung UE55", "SN-001", 100, 150, QDate(2026, 11, 20), false, false },
        { 2, "Мария О'Нийл", "Пералня Bosch", "SN-002", 80, 120, QDate(2026, 12, 1), false, true, {},
            QDate(2026, 12, 2) },
        { 3, "Петър Иванов", "Хладилник LG", "SN-003", 50, 90, QDate(2026, 10, 5), true, false, QDate(2026, 12, 10), {},
            "Георги Стоянов", "тел. 0888 123 456" },
        { 4, "Стоян <b>Ивков</b>", "Лаптоп Lenovo", "SN-004", 200, 260, QDate(2026, 9, 1), true, true,
            QDate(2026, 11, 30), QDate(2026, 12, 15), "Ани & Иванова", "ЛК 123456789" },
        { 5, "Елена Добрева", "Микровълнова Samsung", "SN-005", 70, 70, QDate(2026, 8, 1), true, true,
            QDate(2026, 12, 15), {}, "Върнат на собственика" },
        { 12, "ИВАН ДИМОВ", "Прахосмукачка Philips", "", 30, 45, QDate(2026, 12, 15), QVariant(), QVariant() },
        { 120, "Ани Маринова", "Телефон Samsung Galaxy", "SN-120", 60, 95, QDate(2025, 12, 31), false, false },
    };
}

// A default QDate is invalid and becomes an empty QVariant, so the column is left null.
inline QVariant orNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

inline void insert(Database &db, const Record &r)
{
    // A sale, not a return, has the buyer's address and the sale's note.
    const bool sold = *r.buyer && QString::fromUtf8(r.buyer) != QStringLiteral("Върнат на собственика");
    // The padded numbers keep a fixed length: contract 12 gives DlvEGN "8001000012" and DlvLK
    // "645000012". Buyer and buyerInfo are tested by their first character, so they may be empty
    // but must not be null pointers.
    db.insert(QStringLiteral("SndHand"),
        { { QStringLiteral("DogNo"), r.dogNo }, { QStringLiteral("DlvNames"), QString::fromUtf8(r.seller) },
            { QStringLiteral("DlvAdres"), QStringLiteral("гр. Русе, ул. Борисова %1").arg(r.dogNo) },
            { QStringLiteral("DlvEGN"), QStringLiteral("80010%1").arg(r.dogNo, 5, 10, QLatin1Char('0')) },
            { QStringLiteral("DlvLK"), QStringLiteral("6450%1").arg(r.dogNo, 5, 10, QLatin1Char('0')) },
            { QStringLiteral("Art"), QString::fromUtf8(r.art) },
            { QStringLiteral("Serial"), QString::fromUtf8(r.serial) },
            { QStringLiteral("ArtNote"), QStringLiteral("с дистанционно") }, { QStringLiteral("DlvPrice"), r.dlvPrice },
            { QStringLiteral("SalePrice"), r.salePrice }, { QStringLiteral("DateGet"), r.dateGet },
            { QStringLiteral("DateSale"), orNull(r.dateSale) }, { QStringLiteral("DatePay"), orNull(r.datePay) },
            { QStringLiteral("saled"), r.saled }, { QStringLiteral("payed"), r.payed },
            { QStringLiteral("ClientNames"), *r.buyer ? QVariant(QString::fromUtf8(r.buyer)) : QVariant() },
            { QStringLiteral("ClientInfo"), *r.buyerInfo ? QVariant(QString::fromUtf8(r.buyerInfo)) : QVariant() },
            { QStringLiteral("ClientAdres"), sold ? QVariant(QStringLiteral("гр. Варна")) : QVariant() },
            { QStringLiteral("SaleInfo"), sold ? QVariant(QStringLiteral("Гаранция 1 месец")) : QVariant() } });
}

// Rows go in by ascending contract number, each through its own insert() call.
inline void insertAll(Database &db)
{
    for (const Record &r : records())
        insert(db, r);
}

} // namespace ConsignmentSample
