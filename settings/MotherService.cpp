#include "settings/MotherService.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>

MotherService MotherService::read(const QString &keyFile)
{
    MotherService m;
    if (!QFileInfo::exists(keyFile))
        return m;
    const SettingsStore key(keyFile);
    m.present = true;
    m.name = key.string(QStringLiteral("Service"));
    m.email = key.string(QStringLiteral("e-mail"));
    m.address = key.string(QStringLiteral("Address"));
    m.contact = key.string(QStringLiteral("contact"));
    return m;
}
