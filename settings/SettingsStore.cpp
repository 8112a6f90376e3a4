/*
 * Keeps settings in an ini file through QSettings, finding top-level names without regard to case.
 * Reads go through actualName() and value(); writes go through sync(), so a change is sent to disk
 * at once and the file stays limited to its owner. keepString() also reads the file back to
 * confirm what it wrote.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

SettingsStore::SettingsStore(const QString &filePath)
    : m_path(filePath)
    , m_settings(new QSettings(filePath, QSettings::IniFormat))
{
}

// The object is owned here, whether it is the first or one that keepString() put in its place.
SettingsStore::~SettingsStore()
{
    delete m_settings;
}

bool SettingsStore::exists() const
{
    return QFileInfo::exists(m_path);
}

// Gives the spelling a name has in the file, or an empty string when it is absent. Only top-level
// names are searched, not those in subkeys.
QString SettingsStore::actualName(const QString &name) const
{
    const QStringList keys = m_settings->childKeys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

bool SettingsStore::contains(const QString &name) const
{
    return !actualName(name).isEmpty();
}

QVariant SettingsStore::value(const QString &name, const QVariant &fallback) const
{
    const QString key = actualName(name);
    return key.isEmpty() ? fallback : m_settings->value(key, fallback);
}

QString SettingsStore::string(const QString &name, const QString &fallback) const
{
    return value(name, fallback).toString();
}

// The fallback serves for a missing value and for one that is no whole number: "12" gives 12,
// "abc" the fallback.
int SettingsStore::integer(const QString &name, int fallback) const
{
    bool ok = false;
    const int v = value(name).toInt(&ok);
    return ok ? v : fallback;
}

// Numbers are tried first, any but 0 being true; then the words, in any case. "1" and "True" give
// true, "0" false, and "yes" the fallback.
bool SettingsStore::boolean(const QString &name, bool fallback) const
{
    const QVariant v = value(name);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const int number = v.toInt(&ok);
    if (ok)
        return number != 0;
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

void SettingsStore::write(const QString &name, const QVariant &value)
{
    // An existing entry keeps its spelling; writing under a differently cased name would add a
    // second entry beside it.
    const QString key = actualName(name);
    m_settings->setValue(key.isEmpty() ? name : key, value);
    sync();
}

void SettingsStore::setString(const QString &name, const QString &value)
{
    write(name, value);
}

void SettingsStore::setInteger(const QString &name, int value)
{
    write(name, value);
}

void SettingsStore::setBoolean(const QString &name, bool value)
{
    write(name, value ? 1 : 0);
}

void SettingsStore::remove(const QString &name)
{
    const QString key = actualName(name);
    if (!key.isEmpty()) {
        m_settings->remove(key);
        sync();
    }
}

bool SettingsStore::keepString(const QString &name, const QString &value)
{
    // QSettings keeps the first error it met for the rest of its life: a fresh
    // one tells whether this write reached the disk, once the cause is mended.
    if (m_settings->status() != QSettings::NoError) {
        delete m_settings;
        m_settings = new QSettings(m_path, QSettings::IniFormat);
    }
    write(name, value);
    // The status tells what QSettings noticed; reading the file tells what is really in it.
    return m_settings->status() == QSettings::NoError && stringOnDisk(name) == value;
}

// Parses the file itself because QSettings could answer from memory. Returns an empty string when
// the file cannot be opened or lacks the name.
QString SettingsStore::stringOnDisk(const QString &name) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Top-level values are written under [General] (or before any section),
    // each name with every character but letters, digits, "_", "-" and "."
    // as a percent escape.
    bool topLevel = true;
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            topLevel = line.compare(QLatin1String("[General]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!topLevel || equals <= 0)
            continue;
        // The name "Database key" stands in the file as "Database%20key", so it is decoded before
        // comparing.
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(equals).trimmed().toUtf8()));
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QString v = line.mid(equals + 1).trimmed();
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
            v = v.mid(1, v.size() - 2);
        // The search goes on, so of repeated names the last one counts.
        found = v;
    }
    return found;
}

// The subkey becomes a section of the file. Unlike top-level names, subkey and name are passed on
// exactly as given.
QByteArray SettingsStore::bytes(const QString &subkey, const QString &name) const
{
    return m_settings->value(subkey + QLatin1Char('/') + name).toByteArray();
}

void SettingsStore::setBytes(const QString &subkey, const QString &name, const QByteArray &value)
{
    m_settings->setValue(subkey + QLatin1Char('/') + name, value);
    sync();
}

// Removes the subkey with everything under it. It must not be empty: QSettings would then remove
// all values.
void SettingsStore::removeSubkey(const QString &subkey)
{
    m_settings->remove(subkey);
    sync();
}

void SettingsStore::sync()
{
    if (!QFileInfo::exists(m_path)) {
        // Create the file private from the start; later saves keep its mode.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
            file.close();
    }
    m_settings->sync();
    // Also narrows a file that already existed with wider permissions.
    if (QFileInfo(m_path).isFile())
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}
