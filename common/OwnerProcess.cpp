#include "common/OwnerProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace {

// Seconds since the epoch at boot, 0 when unknown.
qint64 bootTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = stat.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

// The fields of /proc/<pid>/stat after the command name, which may itself
// hold blanks and parentheses: the state first.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    return text.mid(close + 1).simplified().split(' ');
}

} // namespace

qint64 OwnerProcess::self()
{
    return qint64(::getpid());
}

QDateTime OwnerProcess::startOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QList<QByteArray> fields = statFields(pid);
    // The state is field 3 of the file, the start in ticks after boot field 22.
    constexpr qsizetype StartField = 22 - 3;
    if (fields.size() <= StartField)
        return {};
    bool ok = false;
    const qint64 ticks = fields.at(StartField).toLongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 boot = bootTime();
    if (!ok || perSecond <= 0 || boot <= 0)
        return {};
    return QDateTime::fromMSecsSinceEpoch(boot * 1000 + ticks * 1000 / perSecond);
}

bool OwnerProcess::runs(qint64 pid, const QDateTime &madeAt)
{
    if (pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()))
        return false;
    // Another user's process answers EPERM: it runs all the same.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QList<QByteArray> fields = statFields(pid);
    // A zombie has ended; only its parent has not read its end yet.
    if (!fields.isEmpty() && (fields.first() == "Z" || fields.first() == "X"))
        return false;
    const QDateTime started = startOf(pid);
    if (started.isValid() && madeAt.isValid() && started.msecsTo(madeAt) < -SlackMs)
        return false;
    return true;
}
