#pragma once

#include <QByteArray>

#include <chrono>

// Ends the process once its time is up, whatever it is doing. The program
// starts printhtml and never waits for it, so a run stuck on a printer, on
// the web engine or in its shutdown would otherwise stay around unnoticed.
// It works from a thread of its own, because a stuck run may well be stuck
// inside the event loop, where a QTimer would never fire.
namespace Watchdog {

// Arms the limit once; later calls are ignored. When it expires a line goes
// to stderr, the file named by removeOnExpiry() is deleted and the process
// ends at once with PrintHtml::TimedOut.
void arm(std::chrono::seconds limit);

// A file that the run's normal end would delete (the hidden copy of a large
// document) and that the sudden end must not leave behind; `path` is in the
// file system's encoding. An empty path forgets it again.
void removeOnExpiry(const QByteArray &path);

} // namespace Watchdog
