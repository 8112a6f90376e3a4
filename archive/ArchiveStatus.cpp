/*
 * Stores the moments of the last successful and last failed automatic archive and makes the status
 * line from them. A success does not erase an earlier failure; line() compares the two moments to
 * tell which one counts.
 */
#include "archive/ArchiveStatus.h"

#include "settings/SettingsStore.h"

namespace ArchiveStatus {

namespace {

// A missing or unreadable value gives an invalid moment, which line() treats as no record.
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
    result.detail = result.text;
    // A success at 10:00 and a failure at 10:15 show the failure; a success at 10:30 hides it
    // again. Moments are stored in whole seconds, and equal ones count as success.
    if (failure.isValid() && (!last.isValid() || failure > last)) {
        // The reason beside the last archive, the moment of the failure in
        // the tooltip: the line has to fit beside the status bar's panels.
        result.failed = true;
        const QString reason = store.string(FailureReason);
        result.text += QStringLiteral(" – ") + (reason.isEmpty() ? QStringLiteral("неуспешен опит") : reason);
        result.detail = QStringLiteral("Неуспешен опит за архив на ") + shown(failure)
            + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    }
    return result;
}

} // namespace ArchiveStatus
