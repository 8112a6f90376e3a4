/*
 * Keeps the invoice number sequence from two sources, the highest idFact in the database and a
 * mark in the settings store. next() takes the larger of the two and adds one, and raiseMark()
 * moves the mark up once a number is used. Because both are compared, emptying or replacing the
 * database does not restart the sequence.
 */
#include "invoice/InvoiceNumbering.h"

#include "settings/SettingsStore.h"
#include "store/Database.h"

#include <algorithm>

namespace InvoiceNumbering {

QString padded(qlonglong number)
{
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}

QString shown(qlonglong number)
{
    return QStringLiteral("№ ") + padded(number);
}

qlonglong highestStored(const Database &db)
{
    const QVariant highest = db.scalar(QStringLiteral("SELECT max(idFact) FROM FactData"));
    // max() over an empty table still returns a row, holding NULL, which becomes 0 here.
    return highest.isNull() ? 0 : std::max<qlonglong>(0, highest.toLongLong());
}

qlonglong mark(const SettingsStore *settings)
{
    if (!settings)
        return 0;
    // Kept as text: a number of ten digits does not fit the store's integers.
    bool ok = false;
    const qlonglong value = settings->string(markKey).trimmed().toLongLong(&ok);
    // Text that is absent or not a number counts as no mark, and a larger value is held at the
    // limit.
    return ok && value > 0 ? std::min(value, largest) : 0;
}

void raiseMark(SettingsStore *settings, qlonglong number)
{
    if (!settings || number <= mark(settings))
        return;
    settings->setString(markKey, QString::number(number));
    settings->sync();
}

std::optional<qlonglong> next(const Database &db, const SettingsStore *settings)
{
    const qlonglong highest = std::max(highestStored(db), mark(settings));
    if (highest <= 0)
        return std::nullopt;
    return highest + 1;
}

bool databaseBehind(const Database &db, const SettingsStore *settings)
{
    return mark(settings) > highestStored(db);
}

std::optional<qlonglong> startingNumber(const QString &text, qlonglong markNumber)
{
    if (text.isEmpty() || text.size() > digits)
        return std::nullopt;
    // toLongLong() would also accept a sign or surrounding spaces, so the characters are checked
    // first; "057" passes as 57.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qlonglong number = text.toLongLong();
    if (number < 1 || number > largest || number <= markNumber)
        return std::nullopt;
    return number;
}

bool isTaken(const Database &db, qlonglong number)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM FactData WHERE idFact = ? LIMIT 1"), { number }).isValid();
}

} // namespace InvoiceNumbering
