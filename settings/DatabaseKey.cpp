/*
 * Supplies the database key as bytes: a non-empty stored value in UTF-8, otherwise the literal,
 * which a build can replace by defining the macro.
 */
#include "settings/DatabaseKey.h"

#include "settings/SettingsStore.h"

#ifndef QUILLMAR_DATABASE_KEY
#define QUILLMAR_DATABASE_KEY "Qm!shop-db#1.32"
#endif

namespace DatabaseKey {

QByteArray builtIn()
{
    return QByteArrayLiteral(QUILLMAR_DATABASE_KEY);
}

QByteArray from(const SettingsStore &settings)
{
    const QString own = settings.string(QStringLiteral("Database key"));
    return own.isEmpty() ? builtIn() : own.toUtf8();
}

} // namespace DatabaseKey
