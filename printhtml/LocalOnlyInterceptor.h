#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Lets the page load only what it was made with: files from the document's
// own folder (the logo lies beside it), and data: URLs that carry their
// content inline. A document must print the same with or without a network
// and must not tell anyone that it was printed, so a remote image or style
// sheet is left out. Nor may it pull any other file of the machine onto the
// paper: the templates, and the advertising text in them, are written by
// hand, and an <iframe src="file:///etc/passwd"> would print that file.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    // `folder` is the document's folder; with none, no file is let through.
    explicit LocalOnlyInterceptor(const QString &folder = QString(), QObject *parent = nullptr);

    void setFolder(const QString &folder);
    // Whether the page may load `url`.
    bool allows(const QUrl &url) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString m_folder; // canonical, without a trailing separator
};
