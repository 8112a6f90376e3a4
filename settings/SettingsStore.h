#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// One key of the per-user settings store: an INI file readable by its owner
// only. Value names match whatever their letter case ("LOGO" is "Logo"), and a
// value written under another case keeps the spelling already in the file.
// Booleans are kept as 0 and 1.
class SettingsStore {
public:
    explicit SettingsStore(const QString &filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString filePath() const { return m_path; }
    bool exists() const; // the key (file) is there at all

    bool contains(const QString &name) const;
    QVariant value(const QString &name, const QVariant &fallback = {}) const;
    QString string(const QString &name, const QString &fallback = {}) const;
    int integer(const QString &name, int fallback = 0) const;
    bool boolean(const QString &name, bool fallback = false) const;

    void setString(const QString &name, const QString &value);
    void setInteger(const QString &name, int value);
    void setBoolean(const QString &name, bool value);
    void remove(const QString &name);

    // Writes a value that must not be lost, syncs the file and reads the value
    // back from the disk: false when the store did not keep it (the file or
    // its folder refuses writes, the disk is full).
    bool keepString(const QString &name, const QString &value);
    // A value of the top level as the file on disk holds it, past the cache
    // that every QSettings of one file shares within the program; empty when
    // the file has none. Meant for plain values (digits, words).
    QString stringOnDisk(const QString &name) const;

    // Values of a subkey (a group of the file), for stored layouts.
    QByteArray bytes(const QString &subkey, const QString &name) const;
    void setBytes(const QString &subkey, const QString &name, const QByteArray &value);
    // The subkey with every value in it.
    void removeSubkey(const QString &subkey);

    // Writes pending changes and keeps the file private.
    void sync();

private:
    QString actualName(const QString &name) const;
    void write(const QString &name, const QVariant &value);

    QString m_path;
    QSettings *m_settings;
};
