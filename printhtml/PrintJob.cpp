#include "printhtml/PrintJob.h"

#include "printhtml/PrinterQueue.h"

#include "printhtml/ExitCode.h"
#include "printhtml/LocalOnlyInterceptor.h"
#include "printhtml/PdfTitle.h"
#include "printhtml/Watchdog.h"

#include <QDir>

#include <algorithm>

#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Qt WebEngine hands setContent() to Chromium as one percent-encoded data:
// URL, and Chromium refuses URLs longer than this.
constexpr qsizetype MaxDataUrlLength = 2 * 1024 * 1024;
const QByteArray HtmlMimeType = QByteArrayLiteral("text/html;charset=UTF-8");

bool fitsInDataUrl(const QByteArray &utf8)
{
    qsizetype length = QByteArrayLiteral("data:").size() + HtmlMimeType.size() + 1;
    for (const char c : utf8) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        length += unreserved ? 1 : 3;
    }
    return length <= MaxDataUrlLength;
}

void configure(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A page that fails to load must fail the run, not print Chromium's
    // "This page isn't working" in its place.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

QWebEngineProfile *sharedProfile = nullptr;
LocalOnlyInterceptor *sharedInterceptor = nullptr;
QWebEngineView *sharedView = nullptr;

} // namespace

void PrintJob::shareEngine(QWebEngineProfile *profile, LocalOnlyInterceptor *interceptor, QWebEngineView *view)
{
    sharedProfile = profile;
    sharedInterceptor = interceptor;
    sharedView = profile ? view : nullptr;
}

std::unique_ptr<QWebEngineView> PrintJob::makeView(QWebEngineProfile &profile)
{
    auto view = std::make_unique<QWebEngineView>();
    auto *page = new QWebEnginePage(&profile, view.get());
    configure(page->settings());
    view->setPage(page);
    // Never shown, but layout for the screen (before the print layout) gets a
    // sensible width: an A4 page at 96 dpi.
    view->resize(794, 1123);
    return view;
}

void PrintJob::setUpProfile(QWebEngineProfile &profile, LocalOnlyInterceptor &interceptor)
{
    profile.setUrlRequestInterceptor(&interceptor);
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
}

PrintJob::PrintJob(QObject *parent)
    : QObject(parent)
    , m_ownInterceptor(sharedProfile ? nullptr : std::make_unique<LocalOnlyInterceptor>())
    , m_ownProfile(sharedProfile ? nullptr : std::make_unique<QWebEngineProfile>())
    , m_interceptor(sharedProfile ? sharedInterceptor : m_ownInterceptor.get())
    , m_profile(sharedProfile ? sharedProfile : m_ownProfile.get())
    , m_ownView(sharedView ? nullptr : makeView(*m_profile))
    , m_view(sharedView ? sharedView : m_ownView.get())
{
    if (m_ownProfile)
        setUpProfile(*m_ownProfile, *m_ownInterceptor);

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus, int exitCode) {
            finish(PrintHtml::RenderFailed,
                QStringLiteral("the page renderer ended unexpectedly (exit code %1)").arg(exitCode));
        });
}

PrintJob::~PrintJob()
{
    // The copy goes with this job; the time limit need not remove it any more.
    if (m_copy)
        Watchdog::removeOnExpiry({});
}

void PrintJob::toPdf(const QString &html, const QString &document, const QString &pdfPath, const QPageLayout &layout,
    const QPageRanges &pages)
{
    load(html, document, [this, document, pdfPath, layout, pages] {
        QPointer<PrintJob> self(this);
        m_view->page()->printToPdf(
            [self, pdfPath, title = name(document)](const QByteArray &pdf) {
                if (self)
                    self->writePdf(PdfTitle::withTitle(pdf, title), pdfPath);
            },
            layout, pages);
    });
}

void PrintJob::toPrinter(const QString &html, const QString &document, QPrinter *printer, const QPageRanges &pages)
{
    const QPageLayout layout = PrinterQueue::layoutFor(*printer);
    load(html, document, [this, document, printer, layout, pages] {
        printer->setDocName(name(document));
        QPointer<PrintJob> self(this);
        m_view->page()->printToPdf(
            [self, document, printer, title = name(document)](const QByteArray &pdf) {
                if (self)
                    self->sendToQueue(PdfTitle::withTitle(pdf, title), document, printer);
            },
            layout, pages);
    });
}

void PrintJob::sendToQueue(const QByteArray &pdf, const QString &document, QPrinter *printer)
{
    if (pdf.isEmpty()) {
        finish(PrintHtml::PrintFailed, QStringLiteral("the web engine made no PDF"));
        return;
    }
    // A printer that writes a file (Qt's own "print to file") gets the page
    // in that file.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        writePdf(pdf, printer->outputFileName());
        return;
    }
    // Beside the document, in the program's private folder, for as long as
    // the queue takes to copy it into its spool.
    QTemporaryFile file(QFileInfo(document).absoluteDir().filePath(QStringLiteral(".printhtml-XXXXXX.pdf")));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        finish(PrintHtml::PrintFailed,
            QStringLiteral("the page for the printer could not be written: %1").arg(file.errorString()));
        return;
    }
    file.close();
    PrinterQueue::Copies copies;
    copies.count = std::max(1, printer->copyCount());
    copies.collate = printer->collateCopies();
    const QString refused = PrinterQueue::submit(printer->printerName(), file.fileName(), printer->docName(), copies);
    if (refused.isEmpty())
        finish(PrintHtml::Printed);
    else
        finish(PrintHtml::PrintFailed,
            QStringLiteral("printing on \"%1\" failed: %2").arg(printer->printerName(), refused));
}

void PrintJob::load(const QString &html, const QString &document, std::function<void()> print)
{
    const QFileInfo source(document);
    m_interceptor->setFolder(source.absolutePath());
    connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this, print, source](bool ok) {
        // A document could navigate on its own (a meta refresh); only the
        // first load counts.
        if (m_loaded)
            return;
        m_loaded = true;
        if (!ok) {
            finish(PrintHtml::RenderFailed, QStringLiteral("the page of %1 did not load").arg(source.filePath()));
            return;
        }
        // A picture that is missing (no logo.jpg beside the document) or was
        // blocked would print as Chromium's broken-image icon; the document
        // prints without it instead, its place kept so the layout holds.
        // This runs in a world of its own, which the page's scripts being
        // off does not affect.
        m_view->page()->runJavaScript(QStringLiteral("for (const image of document.images) {"
                                                     "  if (image.complete && image.naturalWidth === 0)"
                                                     "    image.style.visibility = 'hidden';"
                                                     "}"),
            QWebEngineScript::ApplicationWorld, [self = QPointer<PrintJob>(this), print](const QVariant &) {
                if (self)
                    print();
            });
    });

    const QByteArray utf8 = html.toUtf8();
    if (fitsInDataUrl(utf8)) {
        // The charset given here outranks the document's own declaration.
        // That matters: the templates declare windows-1251 and reach us
        // converted to UTF-8 with the declaration left as it was.
        m_view->page()->setContent(
            utf8, QString::fromLatin1(HtmlMimeType), QUrl::fromLocalFile(source.absoluteFilePath()));
        return;
    }

    // Too large for a data: URL. A copy beside the document keeps its
    // relative links working; the byte order mark again outranks the
    // declared charset.
    m_copy = std::make_unique<QTemporaryFile>(source.absoluteDir().filePath(QStringLiteral(".printhtml-XXXXXX.html")));
    const bool created = m_copy->open();
    if (created)
        Watchdog::removeOnExpiry(QFile::encodeName(m_copy->fileName()));
    if (!created || m_copy->write("\xEF\xBB\xBF") != 3 || m_copy->write(utf8) != utf8.size() || !m_copy->flush()) {
        finish(PrintHtml::RenderFailed,
            QStringLiteral("%1 is too large to load directly, and a copy beside it could not be written: %2")
                .arg(source.filePath(), m_copy->errorString()));
        return;
    }
    m_copy->close();
    m_view->page()->load(QUrl::fromLocalFile(m_copy->fileName()));
}

QString PrintJob::name(const QString &document) const
{
    if (!m_name.isEmpty())
        return m_name;
    // Without a <title> Qt WebEngine reports the page's address instead.
    const QWebEnginePage *page = m_view->page();
    const QString title = page->title();
    if (!title.isEmpty() && title != page->url().toString() && title != page->requestedUrl().toString())
        return title;
    return QFileInfo(document).fileName();
}

void PrintJob::writePdf(const QByteArray &pdf, const QString &pdfPath)
{
    if (pdf.isEmpty()) {
        finish(PrintHtml::PrintFailed, QStringLiteral("the web engine made no PDF"));
        return;
    }
    // All or nothing: a reader never sees half a PDF, and an older file of
    // the same name survives a failed write.
    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit()) {
        finish(PrintHtml::PrintFailed, QStringLiteral("cannot write %1: %2").arg(pdfPath, out.errorString()));
        return;
    }
    finish(PrintHtml::Printed);
}

void PrintJob::finish(int exitCode, const QString &message)
{
    if (m_finished)
        return;
    m_finished = true;
    // Always from the event loop: a failure found while starting would
    // otherwise be reported before the caller has begun to wait for it.
    QMetaObject::invokeMethod(
        this, [this, exitCode, message] { emit finished(exitCode, message); }, Qt::QueuedConnection);
}
