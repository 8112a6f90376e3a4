/*
 * Finds the next invoice number and checks a first number typed by the operator. next() and
 * databaseBehind() both rest on lastIssued(), which takes the largest of the stored documents, the
 * settings mark and the database mark, so one source falling behind does no harm while another is
 * higher. Throughout, 0 stands for "none". raiseMark() writes the settings mark only, and next()
 * merely computes a number without reserving it.
 */
#include "invoice/InvoiceNumbering.h"

#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/FactIssuedTable.h"

#include <QDir>

#include <algorithm>

namespace InvoiceNumbering {

namespace {

// A mark as the settings keep it: as text, since a number of ten digits does
// not fit the store's integers.
qlonglong markFrom(const QString &text)
{
    // Text that is no number, zero or negative counts as no mark; "9999999999" is cut to
    // 2147483647.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? std::min(value, largest) : 0;
}

} // namespace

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
    // max() over an empty table still gives a row, holding NULL, hence the null test.
    const QVariant highest = db.scalar(QStringLiteral("SELECT max(idFact) FROM FactData"));
    return highest.isNull() ? 0 : std::max<qlonglong>(0, highest.toLongLong());
}

qlonglong mark(const SettingsStore *settings)
{
    return settings ? markFrom(settings->string(markKey)) : 0;
}

qlonglong storedMark(const Database &db)
{
    return std::min(FactIssuedTable::read(db), largest);
}

qlonglong lastIssued(const Database &db, const SettingsStore *settings)
{
    // Documents up to 40, a settings mark of 57 and a database mark of 55 give 57.
    return std::max({ highestStored(db), mark(settings), storedMark(db) });
}

bool raiseMark(SettingsStore *settings, qlonglong number)
{
    if (!settings || number <= 0)
        return true;
    // The file is asked, not the cache: a write refused earlier in this run
    // is still in the cache.
    if (markFrom(settings->stringOnDisk(markKey)) >= number)
        return true;
    // The cache may be ahead of the file: with 50 on disk, 60 in the cache and 55 to remember, 60
    // is written, so the mark never goes down.
    return settings->keepString(markKey, QString::number(std::max(number, mark(settings))));
}

QString markNotKeptText(qlonglong number, const SettingsStore *settings)
{
    return QStringLiteral("Номерът на последната издадена фактура %1 не може да бъде записан в настройките: %2.")
        .arg(shown(number), settings ? QDir::toNativeSeparators(settings->filePath()) : QString());
}

std::optional<qlonglong> next(const Database &db, const SettingsStore *settings)
{
    const qlonglong highest = lastIssued(db, settings);
    if (highest <= 0)
        return std::nullopt;
    return highest + 1;
}

bool databaseBehind(const Database &db, const SettingsStore *settings)
{
    return lastIssued(db, settings) > highestStored(db);
}

QString startingNumberRefusal(const QString &text, qlonglong markNumber)
{
    if (text.isEmpty())
        return QStringLiteral("Моля, въведете номер.");
    // The text is not trimmed, so spaces and signs are refused too, as are digits of other
    // scripts.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Номерът може да съдържа само цифри.");
    }
    // The length is tested first, so the conversion sees ten digits at most and cannot overflow.
    if (text.size() > digits || text.toLongLong() > largest)
        return QStringLiteral("Номерът не може да е по-голям от № %1.").arg(padded(largest));
    const qlonglong number = text.toLongLong();
    // Comes before the test for zero: "0" with a mark of 57 is answered with the mark's message.
    if (markNumber > 0 && number <= markNumber)
        return QStringLiteral("Номерът трябва да е по-голям от № %1.").arg(padded(markNumber));
    if (number < 1)
        return QStringLiteral("Номерът трябва да е по-голям от нула.");
    return QString();
}

std::optional<qlonglong> startingNumber(const QString &text, qlonglong markNumber)
{
    if (!startingNumberRefusal(text, markNumber).isEmpty())
        return std::nullopt;
    return text.toLongLong();
}

bool isTaken(const Database &db, qlonglong number)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM FactData WHERE idFact = ? LIMIT 1"), { number }).isValid();
}

} // namespace InvoiceNumbering
