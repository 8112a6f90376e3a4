#pragma once

#include "settings/Folders.h"

#include <QString>

class Database;
class Prompt;
class SettingsStore;

// What every window of the program works with: the open database, the
// settings store, the folders and the prompt. Owned by the application.
struct AppContext {
    Database *db = nullptr;
    SettingsStore *settings = nullptr;
    Prompt *prompt = nullptr;
    Folders folders;
    QString dataFolder;
    bool firstRun = false;
};
