#pragma once

#include <QString>
#include <functional>

// Opens a document with the system's default program. Tests replace the
// opener to see what would have been opened.
namespace Desktop {

void open(const QString &path);
void setOpener(std::function<void(const QString &)> opener);

} // namespace Desktop
