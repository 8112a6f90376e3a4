#pragma once

#include <QDateTime>
#include <QString>

class SettingsStore;

// The record of the automatic archives, kept in the settings store: they run
// without a word to the operator, so the status bar says when the last one
// was made and, in red, when the last attempt failed and why.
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
