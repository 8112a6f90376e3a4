#pragma once

#include <QByteArray>

class SettingsStore;

// The key of the database file: the value "Database key" of the settings
// store when an installation sets one, else the program's built-in key. The
// operator never types it and the program never shows, logs or writes it.
namespace DatabaseKey {

QByteArray builtIn();
QByteArray from(const SettingsStore &settings);

} // namespace DatabaseKey
