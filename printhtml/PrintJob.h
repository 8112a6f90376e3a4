#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>

#include <functional>
#include <memory>

class LocalOnlyInterceptor;
class QPrinter;
class QTemporaryFile;
class QWebEngineProfile;
class QWebEngineView;

// Renders one HTML document in Chromium and prints it once, as a vector PDF
// written to a file or sent to a printer's queue. The page sees
// no network and runs no scripts, and keeps nothing on disk: the profile is
// off the record, so several runs at once never share or lock anything.
class PrintJob : public QObject {
    Q_OBJECT

public:
    explicit PrintJob(QObject *parent = nullptr);
    ~PrintJob() override;

    // The kept mode prints one job after another in one profile (still off the
    // record: it keeps nothing on disk) and one page, so that the page renderer
    // is started once. All three live longer than every job; nulls go back to a
    // profile and a page per job.
    static void shareEngine(QWebEngineProfile *profile, LocalOnlyInterceptor *interceptor, QWebEngineView *view);
    // A profile as every job uses it, its requests going through `interceptor`.
    static void setUpProfile(QWebEngineProfile &profile, LocalOnlyInterceptor &interceptor);
    // A view with its page in `profile`, set up as every job's.
    static std::unique_ptr<QWebEngineView> makeView(QWebEngineProfile &profile);

    // Names the print job and the PDF's Title. Without a name the
    // document's own <title> is used, and without that the file name.
    void setName(const QString &name) { m_name = name; }

    // `html` is the text of the file `document`; relative links such as
    // "logo.jpg" resolve beside that file. Emits finished() once, always
    // after returning.
    void toPdf(const QString &html, const QString &document, const QString &pdfPath, const QPageLayout &layout,
        const QPageRanges &pages = {});

    // Prints on the queue of `printer` what toPdf() would write, laid out at
    // the printer's page (PrinterQueue::layoutFor); the printer must stay
    // alive until finished().
    void toPrinter(const QString &html, const QString &document, QPrinter *printer, const QPageRanges &pages = {});

signals:
    // `exitCode` is a PrintHtml::ExitCode; `message` says what went wrong,
    // and is empty when all went well.
    void finished(int exitCode, const QString &message);

private:
    void load(const QString &html, const QString &document, std::function<void()> print);
    void writePdf(const QByteArray &pdf, const QString &pdfPath);
    void sendToQueue(const QByteArray &pdf, const QString &document, QPrinter *printer);
    QString name(const QString &document) const;
    void finish(int exitCode, const QString &message = {});

    // Destroyed bottom-up: the page (inside the view) before its profile,
    // and the profile before the interceptor it points to.
    std::unique_ptr<LocalOnlyInterceptor> m_ownInterceptor; // none with a shared profile
    std::unique_ptr<QWebEngineProfile> m_ownProfile;
    LocalOnlyInterceptor *m_interceptor;
    QWebEngineProfile *m_profile;
    std::unique_ptr<QWebEngineView> m_ownView; // none with a shared page
    QWebEngineView *m_view;
    std::unique_ptr<QTemporaryFile> m_copy;
    QString m_name;
    bool m_loaded = false;
    bool m_finished = false;
};
