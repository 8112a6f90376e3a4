#include "archive/ArchiveStatus.h"

#include "settings/SettingsStore.h"

namespace ArchiveStatus {

namespace {

QDateTime readMoment(const SettingsStore &store, const QString &name)
{
    return QDateTime::fromString(store.string(name), Qt::ISODate);
}

QString shown(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

} // namespace

void recordSuccess(SettingsStore &store, const QDateTime &when)
{
    store.setString(LastArchive, when.toString(Qt::ISODate));
    store.sync();
}

void recordFailure(SettingsStore &store, const QDateTime &when, const QString &reason)
{
    store.setString(LastFailure, when.toString(Qt::ISODate));
    store.setString(FailureReason, reason);
    store.sync();
}

Line line(const SettingsStore &store)
{
    const QDateTime last = readMoment(store, LastArchive);
    const QDateTime failure = readMoment(store, LastFailure);
    Line result;
    result.text = QStringLiteral("Последен архив: ") + (last.isValid() ? shown(last) : QStringLiteral("няма"));
    if (failure.isValid() && (!last.isValid() || failure > last)) {
        result.failed = true;
        result.text += QStringLiteral(" – неуспешен опит на ") + shown(failure);
        const QString reason = store.string(FailureReason);
        if (!reason.isEmpty())
            result.text += QStringLiteral(": ") + reason;
    }
    return result;
}

} // namespace ArchiveStatus
