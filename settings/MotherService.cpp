#include "settings/MotherService.h"

#include <QFile>
#include <QHash>
#include <QStringConverter>
#include <QTextStream>

namespace {

// The value as written after "=": blanks around it dropped; a value in double
// quotes (as QSettings writes one holding a comma) loses them and its
// backslash escapes. Everything else, commas included, is the text itself:
// an address such as "гр. Варна, ул. Шипка 1" is one value, not a list.
QString valueOf(QString raw)
{
    raw = raw.trimmed();
    if (raw.size() < 2 || !raw.startsWith(QLatin1Char('"')) || !raw.endsWith(QLatin1Char('"')))
        return raw;
    QString text;
    for (qsizetype i = 1; i + 1 < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('\\') && i + 2 < raw.size())
            ++i;
        text += raw.at(i);
    }
    return text;
}

// The values of the key's root (before any section, or under [General]), by
// name in lower case. Written by the distributor's installation, so read
// leniently: comments, blank lines and other sections are passed over.
QHash<QString, QString> readKey(const QString &keyFile)
{
    QHash<QString, QString> values;
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inRoot = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inRoot = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inRoot || equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed().toLower();
        if (!values.contains(name))
            values.insert(name, valueOf(line.mid(equals + 1)));
    }
    return values;
}

} // namespace

MotherService MotherService::read(const QString &keyFile)
{
    MotherService m;
    if (!QFile::exists(keyFile))
        return m;
    const QHash<QString, QString> key = readKey(keyFile);
    m.present = true;
    m.name = key.value(QStringLiteral("service"));
    m.email = key.value(QStringLiteral("e-mail"));
    m.address = key.value(QStringLiteral("address"));
    m.contact = key.value(QStringLiteral("contact"));
    return m;
}
