/*
 * Reads and writes the first row of the Shop table. load() fetches each column with a query of its
 * own, while store() and storeFirm() build a list of values and share write(), which updates that
 * row or inserts one. Neither trims the text, so a caller that wants it trimmed calls trimmed()
 * first.
 */
#include "settings/ShopRecord.h"

#include "store/Database.h"
#include "store/StoreError.h"

namespace {

const QString Table = QStringLiteral("Shop");

// Each field on its own: one that an old file lacks reads as empty.
QVariant field(const Database &db, const QString &name)
{
    // Any StoreError ends as an empty value, a database that is not open included, so load()
    // cannot tell a failed read from empty data.
    try {
        return db.scalar(QStringLiteral("SELECT %1 FROM Shop ORDER BY rowid LIMIT 1").arg(Database::quoted(name)));
    } catch (const StoreError &) {
        return QVariant();
    }
}

Database::Values firmValues(const ShopRecord &r)
{
    return { { QStringLiteral("Firm"), r.firm }, { QStringLiteral("FirmAddr"), r.firmAddress },
        { QStringLiteral("MOL"), r.mol }, { QStringLiteral("Bulstat"), r.bulstat }, { QStringLiteral("Vat"), r.vat },
        { QStringLiteral("DDS"), r.vatRegistered } };
}

void write(Database &db, const Database::Values &values)
{
    // The record is the first one, as everything that reads it takes it.
    const QVariant first = db.scalar(QStringLiteral("SELECT min(rowid) FROM Shop"));
    // min() over an empty table still gives one row, holding NULL, so null here means there is no
    // record to update.
    if (first.isNull())
        db.insert(Table, values);
    else
        db.update(Table, values, QStringLiteral("rowid = ?"), { first });
}

} // namespace

ShopRecord ShopRecord::trimmed() const
{
    ShopRecord r = *this;
    for (QString *text : { &r.shopName, &r.shopAddress, &r.firm, &r.firmAddress, &r.mol, &r.bulstat, &r.vat })
        *text = text->trimmed();
    return r;
}

ShopRecord ShopRecord::load(const Database &db)
{
    ShopRecord r;
    r.shopName = field(db, QStringLiteral("Shop")).toString();
    r.shopAddress = field(db, QStringLiteral("ShopAddr")).toString();
    r.firm = field(db, QStringLiteral("Firm")).toString();
    r.firmAddress = field(db, QStringLiteral("FirmAddr")).toString();
    r.mol = field(db, QStringLiteral("MOL")).toString();
    r.bulstat = field(db, QStringLiteral("Bulstat")).toString();
    r.vat = field(db, QStringLiteral("Vat")).toString();
    r.vatRegistered = field(db, QStringLiteral("DDS")).toInt() != 0;
    return r;
}

void ShopRecord::store(Database &db) const
{
    Database::Values values = { { QStringLiteral("Shop"), shopName }, { QStringLiteral("ShopAddr"), shopAddress } };
    values << firmValues(*this);
    write(db, values);
}

void ShopRecord::storeFirm(Database &db) const
{
    // On an empty table this inserts a row that sets neither Shop nor ShopAddr.
    write(db, firmValues(*this));
}
