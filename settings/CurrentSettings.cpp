/*
 * Gathers the shop's record, the stored preferences and a few derived texts into one plain
 * structure. load() builds and returns a new value and does not touch the shared instance behind
 * current(), so a caller has to assign the result there for other readers to see it. Defaults are
 * written to the store before it is read.
 */
#include "settings/CurrentSettings.h"

#include "common/Version.h"
#include "settings/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/ShopRecord.h"

#include <QVariant>

namespace {

void writeDefaults(SettingsStore &store, const Folders &folders)
{
    // Only a missing name is written, so a value the operator has set, even false or an empty
    // text, survives later loads.
    auto ensureBool = [&](const char *name, bool value) {
        if (!store.contains(QString::fromUtf8(name)))
            store.setBoolean(QString::fromUtf8(name), value);
    };
    auto ensureString = [&](const char *name, const QString &value) {
        if (!store.contains(QString::fromUtf8(name)))
            store.setString(QString::fromUtf8(name), value);
    };
    ensureBool("Auto archive on exit", true);
    ensureBool("Auto archive on time", false);
    if (!store.contains(QStringLiteral("Time Interval")))
        store.setInteger(QStringLiteral("Time Interval"), 1);
    // The name is appended directly, which relies on the documents folder ending in a separator.
    ensureString("Archives dir", folders.documents + QStringLiteral("Service Archives"));
    ensureString("Serv. orders dir", folders.documents + QStringLiteral("Service orders"));
    ensureBool("Logo", false);
    ensureBool("Logo align left", false);
    ensureString("Self Advertising", QString());
}

} // namespace

int CurrentSettings::archiveIntervalMinutes() const
{
    if (!chkArchTime)
        return 0;
    // The stored number is a position in a list, not minutes: 0 gives 15, 1 gives 30 and 2 gives
    // 60. An unexpected value such as 7 also falls back to 30.
    switch (cmbMin) {
    case 0:
        return 15;
    case 2:
        return 60;
    default:
        return 30;
    }
}

QString CurrentSettings::captionFor(const QString &shopName, const QString &motherServiceName)
{
    // The first letter is a Latin capital M, as the shop has always seen it.
    QString caption = QStringLiteral("Mагазин ") + shopName + QStringLiteral(" - ") + Version::text();
    if (!motherServiceName.isEmpty())
        caption += QStringLiteral(" - дистрибуция ") + motherServiceName;
    return caption;
}

CurrentSettings CurrentSettings::load(const Database &db, SettingsStore &store, const Folders &folders,
    const QString &dataFolder, const QString &motherServiceName)
{
    CurrentSettings s;
    const ShopRecord shop = ShopRecord::load(db);
    s.eShopName = shop.shopName;
    s.eShopAdres = shop.shopAddress;
    s.eFirm = shop.firm;
    s.eAdres = shop.firmAddress;
    s.eMol = shop.mol;
    s.eBul = shop.bulstat;
    s.eVat = shop.vat;
    s.chkDDS = shop.vatRegistered;

    s.motherService = motherServiceName;
    s.caption = captionFor(s.eShopName, motherServiceName);

    // Must come before the reads: the two folder settings are read below without a fallback of
    // their own.
    writeDefaults(store, folders);
    s.chkArchAuto = store.boolean(QStringLiteral("Auto archive on exit"), true);
    s.chkArchTime = store.boolean(QStringLiteral("Auto archive on time"), false);
    s.cmbMin = store.integer(QStringLiteral("Time Interval"), 1);
    s.eDirArch = store.string(QStringLiteral("Archives dir"));
    s.chkPrintLogo = store.boolean(QStringLiteral("Logo"), false);
    s.rbLogoLeft = store.boolean(QStringLiteral("Logo align left"), false);
    s.advMemo = store.string(QStringLiteral("Self Advertising"));
    s.eDirServ = store.string(QStringLiteral("Serv. orders dir"));
    s.logoPath = dataFolder + QStringLiteral("logo.jpg");
    return s;
}

CurrentSettings &CurrentSettings::current()
{
    // Created on the first call with the member defaults, and the same object is returned by
    // reference from then on.
    static CurrentSettings settings;
    return settings;
}
