/*
 * Measures by reading a running timer, sorting its own copy of the values, scanning a /proc text
 * file and parsing the timings a child process prints; the functions depend on no shared data.
 */
#include "BenchTools.h"

#include "settings/DatabaseKey.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace BenchTools {

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1.0e6;
}

double median(QList<double> values)
{
    // An even count gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double cliTime(const QString &file, int pageSize, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), { QStringLiteral("-batch"), file });
    p.write("PRAGMA key = '" + DatabaseKey::builtIn() + "';\nPRAGMA cipher_page_size = " + QByteArray::number(pageSize)
        + ";\nPRAGMA cache_size = -65536;\n.timer on\n" + sql.toUtf8() + ";\n" + sql.toUtf8() + ";\n");
    // End of input makes the tool finish; without it the wait below would last its full 120
    // seconds.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    // Stays -1 when no timing line is found, as when the tool cannot start.
    double last = -1;
    for (auto it = re.globalMatch(out); it.hasNext();)
        last = it.next().captured(1).toDouble() * 1000.0;
    return last;
}

} // namespace BenchTools
