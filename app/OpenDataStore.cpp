#include "app/OpenDataStore.h"

#include "common/Prompt.h"
#include "common/Version.h"
#include "settings/DatabaseKey.h"
#include "settings/MotherService.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/ServicesTable.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString DatabasePath = QStringLiteral("Database path");
const QString DatabaseFile = QStringLiteral("shop.mdb");
const QString ErrorCaption = QStringLiteral("Грешка");

} // namespace

const QStringList &OpenDataStore::initialFiles()
{
    static const QStringList files = {
        QStringLiteral("shop.mdb"),         QStringLiteral("invoice_template.html"),
        QStringLiteral("consignation.html"), QStringLiteral("salecontract.html"),
        QStringLiteral("serv_order.html"),  QStringLiteral("serv_export.html"),
    };
    return files;
}

OpenDataStore::OpenDataStore(Database &db, SettingsStore &settings, const Folders &folders, Prompt &prompt)
    : m_db(db), m_settings(settings), m_folders(folders), m_prompt(prompt)
{
}

void OpenDataStore::setCopyObserver(std::function<void(const QString &, int, int)> observer)
{
    m_copyObserver = std::move(observer);
}

bool OpenDataStore::prepareDataFolder()
{
    m_firstRun = false;
    if (m_settings.contains(DatabasePath))
        return true;

    m_firstRun = true;
    // A fresh account may not have its documents folder yet; make it as the
    // desktop's own user-folder tool would, and give up only when that fails.
    if (m_folders.documents.isEmpty() || !QDir().mkpath(m_folders.documents)) {
        m_prompt.error(Version::applicationTitle(), QStringLiteral("Could not find MyDocuments folder location."));
        return false;
    }
    const QString dataFolder = m_folders.defaultDataFolder();
    QDir(m_folders.documents).mkdir(QDir(dataFolder).dirName());

    const QStringList &files = initialFiles();
    QStringList toCopy;
    for (const QString &file : files) {
        if (!QFileInfo::exists(dataFolder + file) && QFileInfo::exists(m_folders.program + file))
            toCopy << file;
    }
    for (int i = 0; i < toCopy.size(); ++i) {
        const QString &file = toCopy.at(i);
        if (m_copyObserver)
            m_copyObserver(file, i, int(toCopy.size()));
        if (QFile::copy(m_folders.program + file, dataFolder + file)) {
            QFile copied(dataFolder + file);
            copied.setPermissions(copied.permissions() | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
    m_settings.setString(DatabasePath, dataFolder);
    return true;
}

bool OpenDataStore::run()
{
    if (m_db.isOpen())
        return true;
    if (!prepareDataFolder())
        return false;

    m_dataFolder = Folders::withSeparator(m_settings.string(DatabasePath));
    const QString file = m_dataFolder + DatabaseFile;
    if (!QFileInfo::exists(file)) {
        m_prompt.error(ErrorCaption, QStringLiteral("Не е намерена базата данни!"));
        return false;
    }

    try {
        m_db.open(file, DatabaseKey::from(m_settings));
        try {
            m_db.compactIfWorthwhile();
        } catch (const StoreError &) {
            // Compaction only saves space; the file is used as it is.
        }
        SchemaUpgrade::run(m_db);
        // The tables every window shares must be readable before any opens.
        m_db.prepare(QStringLiteral("SELECT * FROM Shop LIMIT 1")).step();
        m_db.prepare(QStringLiteral("SELECT * FROM Services LIMIT 1")).step();
        addMotherService();
    } catch (const StoreError &) {
        m_db.close();
        m_prompt.error(ErrorCaption, QStringLiteral("Не може да се отвори базата данни!"));
        return false;
    }
    return true;
}

void OpenDataStore::addMotherService()
{
    const MotherService mother = MotherService::read(m_folders.motherServiceFile());
    m_motherService = mother.name;
    if (mother.name.isEmpty() || ServicesTable::findByName(m_db, mother.name) >= 0)
        return;
    try {
        ServicesTable::append(m_db, {mother.name, mother.address, mother.contact, mother.email, true});
    } catch (const StoreError &) {
        // The row is dropped; the program runs without it.
    }
}
