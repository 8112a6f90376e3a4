#include "printhtml/LocalOnlyInterceptor.h"

#include <QUrl>

namespace {

bool isLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == u"file" || scheme == u"data";
}

} // namespace

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isLocal(info.requestUrl()))
        info.block(true);
}
