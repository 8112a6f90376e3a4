#pragma once

#include <QDateTime>
#include <QString>

class SettingsStore;

// The record of the archives, kept in the settings store: the status bar says
// when the last one of any kind was made (by hand, on exit, on the timer,
// before a data reset) and, in red, when the last automatic attempt failed and
// why, as those run without a word to the operator. The names of the values
// are those of earlier versions, which kept the automatic archives only.
namespace ArchiveStatus {

inline const QString LastArchive = QStringLiteral("Last auto archive");
inline const QString LastFailure = QStringLiteral("Last auto archive failure");
inline const QString FailureReason = QStringLiteral("Last auto archive failure reason");

void recordSuccess(SettingsStore &store, const QDateTime &when);
void recordFailure(SettingsStore &store, const QDateTime &when, const QString &reason);

struct Line {
    QString text;
    bool failed = false; // the last attempt failed: shown in red
    QString detail; // for the tooltip: when the failed attempt was made and why
};

// "Последен архив: dd.MM.yyyy hh:mm", and the reason when an attempt after
// it failed.
Line line(const SettingsStore &store);

} // namespace ArchiveStatus
