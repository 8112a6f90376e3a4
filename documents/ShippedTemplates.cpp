/*
 * Brings untouched template copies in the data folder up to the ones in the program folder, and
 * reports edited copies that still print the old currency. For each entry of names(), update()
 * reads both copies and hashes the kept one. isEarlierShipped() looks that digest up under the
 * template's own name, and its answer decides between replace() and the printsLeva() check. The
 * digest table and the name list are built on first use and do not change afterwards.
 */
#include "documents/ShippedTemplates.h"

#include "common/Currency.h"
#include "documents/TemplateEncoding.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace ShippedTemplates {

namespace {

// SHA-256 of every template as a released version shipped it. When a template in
// data/ changes, the digest of the version it replaces is added here (the
// previous file's `sha256sum`), so that the shop's untouched copies follow.
const QHash<QString, QList<QByteArray>> &earlierDigests()
{
    static const QHash<QString, QList<QByteArray>> digests = {
        { QStringLiteral("serv_order.html"),
            {
                "159ff8a98bec78ba4185b3966769666be35065b2ac5f7bdfb8ab5bb403ce5a3f",
                "cabd76b226f1b0f70a7e3b36781521920fb417c97f95e189f00ba97bcab999ec",
                "891b618a3b6e3d5634d4441705a97ca9494abb68a5bf1a3801379fbd7f934ad7",
            } },
        { QStringLiteral("serv_export.html"),
            {
                "3e71602ae0d74491c46142a735e911d21a120aaa3611862b576cd4739600fc6d",
                "9bc4f32b0d6b88240d8258047146ff95d6839b2c0ee14b2b7fb75ab598314821",
                "42add28e17ae539c9e20d037c251117b5d4d0d9df4fc6ba8ee9e87f098f710ec",
            } },
        { QStringLiteral("consignation.html"),
            {
                "c26b51888b687483fd0f810b03fe20f00241477f8e69f890215ba565e32d4d84",
            } },
        { QStringLiteral("salecontract.html"),
            {
                "df178ff5f6190a27a09c5313bbcf782263eb5de81948d697d694b0bc5cec12f5",
                "0b03211c922ea1da22aaa38daf4884bd4e7d54596f6067a8af53a0532f343735",
                "54a5c5646dfbf0f23c8d4730723dcb9d821a26699ebffe9d628a3b8121bbc35e",
            } },
        { QStringLiteral("invoice_template.html"),
            {
                "d4a23db904b52baa30214fb5184dc74cfa1df136770fe43192a2529e8fc133c6",
                "61330d41c0143dc6b8f088534cbba8de086004e3acf8db4db82072b250157e0b",
                "24b98f0c4e0fc44e06e6351bc450357556d8ffa5cec99488b688f7c43d940848",
                "2c4d907b3075e53c5d9fc74711bb353b38c2a2aa9567d3b1de6c1caeba18f499",
            } },
    };
    return digests;
}

// Gives lower-case hex, the form the table holds; the raw 32 bytes would match no entry.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// On false `bytes` may hold part of the file, so it counts only after true. An empty file reads as
// true.
bool readAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool replace(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, drops the temporary file and leaves the old copy in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // The data folder is the shop's alone; so is every file in it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// A template that still names the old currency and has no place for the
// document's own.
bool printsLeva(const QByteArray &bytes)
{
    const QString text = TemplateEncoding::decode(bytes);
    return text.contains(Currency::lev().sign()) && !text.contains(QStringLiteral("%currency"));
}

} // namespace

// Each name must also be a key of earlierDigests(), or its old copies are never recognised.
const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("invoice_template.html"),
        QStringLiteral("consignation.html"),
        QStringLiteral("salecontract.html"),
        QStringLiteral("serv_order.html"),
        QStringLiteral("serv_export.html"),
    };
    return list;
}

bool isEarlierShipped(const QString &name, const QByteArray &sha256)
{
    // An unknown name yields an empty list and so false.
    return earlierDigests().value(name).contains(sha256.toLower());
}

// Both folders must end with a separator, since names are appended directly: "/data" would give
// "/dataserv_order.html".
Update update(const QString &programFolder, const QString &dataFolder)
{
    Update result;
    for (const QString &name : names()) {
        QByteArray shipped;
        QByteArray kept;
        // The comparison comes last because both buffers must be filled first. A copy that is
        // missing, unreadable or already current lands in no list.
        if (!QFileInfo::exists(dataFolder + name) || !readAll(programFolder + name, shipped)
            || !readAll(dataFolder + name, kept) || kept == shipped)
            continue;
        // Tested before the currency, so an untouched old copy in leva is replaced rather than
        // reported as edited.
        if (isEarlierShipped(name, digestOf(kept))) {
            if (replace(dataFolder + name, shipped))
                result.updated << name;
            else
                result.failed << name;
        } else if (printsLeva(kept)) {
            result.stillInLeva << name;
        }
    }
    return result;
}

} // namespace ShippedTemplates
