#pragma once

#include <QString>

// The folders the program works with, each kept with a trailing separator.
// Tests build their own set in a temporary folder.
struct Folders {
    QString documents; // the user's documents folder; empty when unknown
    QString config; // where the settings files live
    QString program; // the folder of the executable

    // The folders of this user and this executable.
    static Folders system();

    // The settings key of the program and the read-only mother-service key.
    QString settingsFile() const;
    QString motherServiceFile() const;

    // The data folder proposed on first run.
    QString defaultDataFolder() const;

    static QString withSeparator(const QString &folder);

    // Makes a folder private to its owner (mode 0700 or narrower, nothing
    // granted that it lacked): created so when missing and `create` is set
    // (one level only), narrowed when found wider. Used for the data folder
    // and the archive folder, which hold copies of the whole database. True
    // when the folder exists and is private afterwards.
    static bool makePrivate(const QString &folder, bool create);

    // The program's private working folder for documents on their way to the
    // printer: under the system's temporary folder, one per user, mode 0700.
    static QString work();
};
