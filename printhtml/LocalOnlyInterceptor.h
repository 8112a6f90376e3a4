#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets the page load only what lies on this machine: files, and data: URLs
// that carry their content inline. A document must print the same with or
// without a network, and must not tell anyone that it was printed, so a
// remote image or style sheet is simply left out.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
