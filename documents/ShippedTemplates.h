#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The document templates the program ships beside itself. The first run copies them
// into the data folder, where the shop may edit them; a copy nobody edited is brought
// up to date by every start, so that a new version's papers (the currency of the
// document's date, for one) reach the shop without touching its own work.
namespace ShippedTemplates {

// The five templates, as the data folder names them.
const QStringList &names();

// True when `sha256` (hex, lower case) is the digest of `name` exactly as an earlier
// version of the program shipped it.
bool isEarlierShipped(const QString &name, const QByteArray &sha256);

// What a start did to the data folder's templates.
struct Update {
    // Byte for byte an earlier shipped copy: replaced by the one shipped now.
    QStringList updated;
    // Edited by the shop, still printing "лв." and without "%currency": the
    // operator is told to look at them.
    QStringList stillInLeva;
    // An earlier shipped copy that could not be replaced (a read-only file, a full
    // disk): left as it was, tried again at the next start.
    QStringList failed;
};

// Looks at each template in the data folder against the one in the program folder.
// A missing file on either side is left alone; an update is written whole or not at
// all and keeps the copy private to its owner.
Update update(const QString &programFolder, const QString &dataFolder);

} // namespace ShippedTemplates
