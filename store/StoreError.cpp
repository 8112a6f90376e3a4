/*
 * Gives the operator advice for a full disk or a busy database, and an empty string for other
 * codes.
 */
#include "store/StoreError.h"

#include <sqlcipher/sqlite3.h>

QString StoreError::plainReason() const
{
    // Extended codes arrive reduced: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    switch (engineCode()) {
    case SQLITE_FULL:
        return QStringLiteral("Дискът е пълен. Освободете място и опитайте отново.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Базата данни е заета от друга програма. Затворете я и опитайте отново.");
    default:
        return {};
    }
}
