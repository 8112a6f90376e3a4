#pragma once

#include <QString>

class Database;
class SettingsStore;
struct Folders;

// The values every part of the program reads, loaded once at start-up and
// again whenever the settings window saves or cancels. Members carry the names
// of the settings window's controls that show them.
struct CurrentSettings {
    // From the one Shop record.
    QString eShopName;
    QString eShopAdres;
    QString eFirm;
    QString eAdres;
    QString eMol;
    QString eBul;
    QString eVat;
    bool chkDDS = false;

    // From the settings store.
    bool chkArchAuto = true;
    bool chkArchTime = false;
    int cmbMin = 1;
    QString eDirArch;
    QString eDirServ;
    bool chkPrintLogo = false;
    bool rbLogoLeft = false;
    QString advMemo;

    QString logoPath; // data folder + logo.jpg
    QString motherService; // empty when there is none
    QString caption; // the main window's caption

    // Timed archives: off, or every 15, 30 or 60 minutes.
    int archiveIntervalMinutes() const;

    // Writes the missing defaults into the store, then reads everything.
    static CurrentSettings load(const Database &db, SettingsStore &store, const Folders &folders,
        const QString &dataFolder, const QString &motherServiceName);

    static QString captionFor(const QString &shopName, const QString &motherServiceName);

    // The settings of the running program.
    static CurrentSettings &current();
};
