#include "widgets/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace Desktop {

namespace {
std::function<void(const QString &)> &opener()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

void open(const QString &path)
{
    if (opener()) {
        opener()(path);
        return;
    }
    // Whether the file exists and opens is the desktop's concern.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpener(std::function<void(const QString &)> f)
{
    opener() = std::move(f);
}

} // namespace Desktop
