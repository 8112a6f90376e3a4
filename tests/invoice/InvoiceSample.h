/*
 * Puts a ready invoice into a test database: one FactData row for the head, then one FactStocks
 * row for each line passed in, all carrying the same idFact and FactNo so that the lines can be
 * found from the head.
 */
#pragma once

#include "store/Database.h"

#include <QDate>
#include <QString>

// Stored invoices as the recording writes them, for the register's tests.
namespace InvoiceSample {

// With the defaults, a line that names just its item counts as one piece at price zero.
struct Line {
    QString item;
    double amount = 1;
    double price = 0;
};

// The sums are stored as given and not worked out from the lines, so a test that compares the two
// must pass matching figures. The result is what the FactData insert returned, not the invoice
// number.
inline qlonglong store(Database &db, int number, int type, const QDate &date, const QString &client, double net,
    double cash, double bank, const QList<Line> &lines = {})
{
    // Pads to ten digits, so 42 is stored as 0000000042.
    const QString factNo = QString::number(number).rightJustified(10, QLatin1Char('0'));
    const qlonglong id = db.insert(QStringLiteral("FactData"),
        { { QStringLiteral("idFact"), number }, { QStringLiteral("FactNo"), factNo },
            { QStringLiteral("idType"), type }, { QStringLiteral("data"), date },
            { QStringLiteral("ClientName"), client }, { QStringLiteral("ClientAdres"), QStringLiteral("Варна") },
            { QStringLiteral("ClientMOL"), QStringLiteral("Петър Петров") },
            { QStringLiteral("ClientBul"), QStringLiteral("123456789") },
            { QStringLiteral("clientVat"), QStringLiteral("BG123456789") }, { QStringLiteral("endSum"), net },
            { QStringLiteral("sumCash"), cash }, { QStringLiteral("sumBank"), bank },
            { QStringLiteral("Anulated"), false }, { QStringLiteral("Deleted"), QString() },
            { QStringLiteral("idBank"), 0 }, { QStringLiteral("idClient"), 0 } });
    for (const Line &l : lines) {
        db.insert(QStringLiteral("FactStocks"),
            { { QStringLiteral("idFact"), number }, { QStringLiteral("FactNo"), factNo },
                { QStringLiteral("Stooka"), l.item }, { QStringLiteral("Merka"), QStringLiteral("бр.") },
                { QStringLiteral("EUPrice"), l.price }, { QStringLiteral("Amnt"), l.amount } });
    }
    return id;
}

} // namespace InvoiceSample
