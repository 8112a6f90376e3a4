#include "app/OpenDataStore.h"

#include "archive/RestoreJournal.h"
#include "common/Currency.h"
#include "common/Format.h"
#include "common/Prompt.h"
#include "common/Version.h"
#include "documents/ShippedTemplates.h"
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
// The edited templates the operator was already told about.
const QString TemplatesInLeva = QStringLiteral("Templates in leva");
const QString DuplicateNumbers = QStringLiteral("Duplicate invoice numbers");

} // namespace

const QStringList &OpenDataStore::initialFiles()
{
    static const QStringList files = QStringList { DatabaseFile } + ShippedTemplates::names();
    return files;
}

OpenDataStore::OpenDataStore(Database &db, SettingsStore &settings, const Folders &folders, Prompt &prompt)
    : m_db(db)
    , m_settings(settings)
    , m_folders(folders)
    , m_prompt(prompt)
{
}

void OpenDataStore::setCopyObserver(std::function<void(const QString &, int, int)> observer)
{
    m_copyObserver = std::move(observer);
}

bool OpenDataStore::prepareDataFolder()
{
    m_firstRun = false;
    // Only a full path names a data folder: an empty or relative one would
    // depend on the folder the program happens to be started from.
    const QString configured = m_settings.string(DatabasePath);
    if (QDir::isAbsolutePath(configured)) {
        m_dataFolder = Folders::withSeparator(configured);
        return true;
    }

    m_firstRun = true;
    // A fresh account may not have its documents folder yet; make it as the
    // desktop's own user-folder tool would, and give up only when that fails.
    if (m_folders.documents.isEmpty() || !QDir().mkpath(m_folders.documents)) {
        m_prompt.error(Version::applicationTitle(), QStringLiteral("Could not find MyDocuments folder location."));
        return false;
    }
    m_dataFolder = m_folders.defaultDataFolder();
    Folders::makePrivate(m_dataFolder, true);

    const QStringList &files = initialFiles();
    QStringList toCopy;
    for (const QString &file : files) {
        if (!QFileInfo::exists(m_dataFolder + file) && QFileInfo::exists(m_folders.program + file))
            toCopy << file;
    }
    bool complete = true;
    for (int i = 0; i < toCopy.size(); ++i) {
        const QString &file = toCopy.at(i);
        if (m_copyObserver)
            m_copyObserver(file, i, int(toCopy.size()));
        // A failed copy (a full disk) leaves no partial file behind.
        if (QFile::copy(m_folders.program + file, m_dataFolder + file)) {
            QFile copied(m_dataFolder + file);
            copied.setPermissions(copied.permissions() | QFile::WriteOwner | QFile::ReadOwner);
        } else {
            complete = false;
        }
    }
    // Written only once the folder is complete: until then every start is a
    // first run again and copies what is still missing.
    if (complete)
        m_settings.setString(DatabasePath, m_dataFolder);
    return true;
}

QString OpenDataStore::readOnlyText(bool folder) const
{
    return folder ? QStringLiteral("Папката на базата данни не позволява запис:\r%1\r"
                                   "Моля, разрешете запис в нея и стартирайте програмата отново.")
                        .arg(QDir::toNativeSeparators(m_dataFolder))
                  : QStringLiteral("Файлът на базата данни е само за четене:\r%1\r"
                                   "Моля, разрешете запис в него и стартирайте програмата отново.")
                        .arg(QDir::toNativeSeparators(m_dataFolder + DatabaseFile));
}

void OpenDataStore::keepFoldersPrivate()
{
    // The data folder and the archives hold the whole database: no other
    // account may read them, whatever mode an earlier version left.
    Folders::makePrivate(m_dataFolder, false);
    const QString archives = m_settings.string(QStringLiteral("Archives dir"));
    if (QDir::isAbsolutePath(archives))
        Folders::makePrivate(archives, false);
}

bool OpenDataStore::run()
{
    if (m_db.isOpen())
        return true;
    if (!prepareDataFolder())
        return false;

    recoverInterruptedRestore();
    const QString file = m_dataFolder + DatabaseFile;
    if (!QFileInfo::exists(file)) {
        m_prompt.error(ErrorCaption, QStringLiteral("Не е намерена базата данни!"));
        return false;
    }
    keepFoldersPrivate();

    try {
        m_db.open(file, DatabaseKey::from(m_settings));
        // Found now rather than as a failure of the first save.
        if (m_db.isReadOnly() || !m_db.folderAcceptsJournal()) {
            const bool folder = !m_db.isReadOnly();
            m_db.close();
            m_prompt.error(ErrorCaption, readOnlyText(folder));
            return false;
        }
        SchemaUpgrade::run(m_db);
        // Only a file that opened and took the upgrade is rewritten: a file
        // refused above stays exactly as it was.
        try {
            m_db.compactIfWorthwhile();
        } catch (const StoreError &) {
            // Compaction only saves space (it cannot run while another
            // program reads the file); the file is used as it is.
        }
        // The tables every window shares must be readable before any opens.
        m_db.prepare(QStringLiteral("SELECT * FROM Shop LIMIT 1")).step();
        m_db.prepare(QStringLiteral("SELECT * FROM Services LIMIT 1")).step();
        addMotherService();
    } catch (const StoreError &) {
        m_db.close();
        m_prompt.error(ErrorCaption, QStringLiteral("Не може да се отвори базата данни!"));
        return false;
    }
    updateTemplates();
    reportDuplicateNumbers();
    return true;
}

// A restore cut short in its swap (the program killed, the power gone) is
// completed or undone before anything opens the file: the program starts on
// one whole generation of files, and the operator hears which.
void OpenDataStore::recoverInterruptedRestore()
{
    const RestoreJournal::Recovery recovery = RestoreJournal::recover(m_dataFolder);
    const QString text = RestoreJournal::recoveryText(recovery, m_dataFolder);
    if (text.isEmpty())
        return;
    if (recovery == RestoreJournal::Recovery::Failed)
        m_prompt.error(ErrorCaption, text);
    else
        m_prompt.information(QStringLiteral("Съобщение"), text);
}

// A file from an earlier version may hold an invoice number twice; it opens
// as it is (the documents are the shop's), and the operator hears of it once
// for each new set of numbers.
void OpenDataStore::reportDuplicateNumbers()
{
    QStringList numbers;
    try {
        for (const qlonglong number : SchemaUpgrade::duplicateInvoiceNumbers(m_db))
            numbers << QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
    } catch (const StoreError &) {
        return;
    }
    const QString list = numbers.join(QStringLiteral(", "));
    if (list == m_settings.string(DuplicateNumbers))
        return;
    m_settings.setString(DuplicateNumbers, list);
    if (numbers.isEmpty())
        return;
    m_prompt.warning(QStringLiteral("Съобщение"),
        QStringLiteral("В базата данни има фактури с повтарящи се номера:\r%1\r"
                       "Новите фактури ще продължат след най-големия номер.")
            .arg(list));
}

void OpenDataStore::updateTemplates()
{
    const ShippedTemplates::Update update = ShippedTemplates::update(m_folders.program, m_dataFolder);

    // Each edited template is named once: the operator decides what to do with it,
    // and a notice at every start would only be clicked away.
    QStringList told = m_settings.string(TemplatesInLeva).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList news;
    for (const QString &name : update.stillInLeva) {
        if (!told.contains(name))
            news << name;
    }
    if (news.isEmpty())
        return;
    told += news;
    m_settings.setString(TemplatesInLeva, told.join(QLatin1Char(';')));

    QStringList paths;
    for (const QString &name : news)
        paths << QDir::toNativeSeparators(m_dataFolder + name);
    const QString lev = Currency::lev().sign();
    m_prompt.information(QStringLiteral("Съобщение"),
        QStringLiteral("От %1 г. документите се издават в %2, а следните шаблони са променяни "
                       "и все още отпечатват „%3“:\r%4\r"
                       "Моля, поставете в тях %currency на мястото на „%3“: програмата ще попълва "
                       "валутата според датата на документа.")
            .arg(Format::formatDate(Currency::changeover()), Currency::euro().unitWords(), lev,
                paths.join(QLatin1Char('\r'))));
}

void OpenDataStore::addMotherService()
{
    const MotherService mother = MotherService::read(m_folders.motherServiceFile());
    m_motherService = mother.name;
    if (mother.name.isEmpty() || ServicesTable::findByName(m_db, mother.name) >= 0)
        return;
    try {
        ServicesTable::append(m_db, { mother.name, mother.address, mother.contact, mother.email, true });
    } catch (const StoreError &) {
        // The row is dropped; the program runs without it.
    }
}
