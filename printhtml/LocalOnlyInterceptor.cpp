#include "printhtml/LocalOnlyInterceptor.h"

#include <QFileInfo>
#include <QUrl>

LocalOnlyInterceptor::LocalOnlyInterceptor(const QString &folder, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
    setFolder(folder);
}

void LocalOnlyInterceptor::setFolder(const QString &folder)
{
    m_folder = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

bool LocalOnlyInterceptor::allows(const QUrl &url) const
{
    const QString scheme = url.scheme();
    if (scheme == u"data")
        return true;
    if (scheme != u"file" || m_folder.isEmpty() || !url.host().isEmpty())
        return false;
    // Judged by where the file really is: "../" and links are followed
    // first, so neither leads out of the folder. A missing file has no such
    // place and is refused, which prints the same as its absence.
    const QFileInfo file(QFileInfo(url.toLocalFile()).canonicalFilePath());
    return file.isFile() && file.path() == m_folder;
}

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allows(info.requestUrl()))
        info.block(true);
}
