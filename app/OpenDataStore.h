#pragma once

#include "settings/Folders.h"

#include <QString>
#include <functional>

class Database;
class Prompt;
class SettingsStore;

// Finds the data folder (filling it from the program folder on first run) and
// opens, compacts and upgrades the database in it. Every failure that stops
// the program is reported through the prompt with the shop's own messages.
class OpenDataStore {
public:
    // The files a first run copies from the program folder, in this order.
    static const QStringList &initialFiles();

    OpenDataStore(Database &db, SettingsStore &settings, const Folders &folders, Prompt &prompt);

    // Called before each initial file is copied, so a window can show it.
    void setCopyObserver(std::function<void(const QString &fileName, int index, int count)> observer);

    // True when the database is open, up to date and the shared tables read.
    bool run();

    bool firstRun() const { return m_firstRun; }
    QString dataFolder() const { return m_dataFolder; }
    QString motherServiceName() const { return m_motherService; }

private:
    bool prepareDataFolder();
    void keepFoldersPrivate();
    QString readOnlyText(bool folder) const;
    void addMotherService();
    // Brings the shop's untouched templates up to date and names, once, the
    // edited ones that still print leva.
    void updateTemplates();
    void reportDuplicateNumbers();
    void recoverInterruptedRestore();

    Database &m_db;
    SettingsStore &m_settings;
    Folders m_folders;
    Prompt &m_prompt;
    std::function<void(const QString &, int, int)> m_copyObserver;
    bool m_firstRun = false;
    QString m_dataFolder;
    QString m_motherService;
};
