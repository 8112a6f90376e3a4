// printhtml: prints one HTML document on a printer or into a PDF file. The
// program starts it detached for a document and does not wait, so it must end
// on its own, soon, whatever happens; or it keeps one running (serve=) and
// hands it its documents over a local socket. README.md gives the command
// line, the kept mode and the exit codes.
#include "printhtml/EngineSetup.h"
#include "printhtml/ExitCode.h"
#include "printhtml/HtmlDocument.h"
#include "printhtml/LocalOnlyInterceptor.h"
#include "printhtml/PrintJob.h"
#include "printhtml/PrintRequest.h"
#include "printhtml/PrintRun.h"
#include "printhtml/Server.h"
#include "printhtml/Watchdog.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

using namespace PrintHtml;

namespace {

int fail(int exitCode, const QString &message)
{
    QTextStream(stderr) << "printhtml: " << message << Qt::endl;
    return exitCode;
}

void loadTranslations(QApplication &app, QTranslator &texts)
{
    if (texts.load(QLocale(QLocale::Bulgarian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&texts);
}

// Starts the web engine's own processes once, so that the first document does
// not wait for them.
void warmUp(QWebEnginePage &page)
{
    QEventLoop loop;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    page.setHtml(QStringLiteral("<html><body></body></html>"));
    loop.exec();
}

// The kept mode: serve=<socket> parent=<pid>. Prints "ready" on stdout once it
// takes jobs; ends with its parent.
int serve(char *argv0, const QStringList &arguments)
{
    QString socketPath;
    qint64 parent = 0;
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.left(equals).toLower();
        const QString value = argument.mid(equals + 1);
        if (equals > 0 && name == u"serve" && socketPath.isEmpty())
            socketPath = value;
        else if (equals > 0 && name == u"parent" && parent == 0)
            parent = value.toLongLong();
        else
            return fail(BadArguments, QStringLiteral("the kept mode takes serve=<socket> and parent=<pid>"));
    }
    if (socketPath.isEmpty())
        return fail(BadArguments, QStringLiteral("serve= needs the path of its socket"));
    // Nobody else would end it: it goes when the program that started it goes,
    // also when that one is killed or crashes.
    if (parent > 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            return fail(BadArguments, QStringLiteral("the program that started it has already ended"));
    }

    // Dialogs need the session's screen; without one every job prints unseen.
    const bool screen = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (const QString problem = EngineSetup::prepare(screen); !problem.isEmpty())
        return fail(RenderFailed, problem);

    int qtArgc = 1;
    char *qtArgv[] = { argv0, nullptr };
    QApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("printhtml"));
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator qtTexts;
    loadTranslations(app, qtTexts);

    // One profile and one page for every job of the session, off the record like
    // the one-shot run's: the page renderer then starts once, not for every
    // document. The view goes before the profile it uses.
    LocalOnlyInterceptor interceptor;
    QWebEngineProfile profile;
    PrintJob::setUpProfile(profile, interceptor);
    const std::unique_ptr<QWebEngineView> view = PrintJob::makeView(profile);
    PrintJob::shareEngine(&profile, &interceptor, view.get());

    PrintServer server;
    QString error;
    if (!server.listen(socketPath, &error))
        return fail(RenderFailed, QStringLiteral("cannot listen on %1: %2").arg(socketPath, error));
    warmUp(*view->page());
    QTextStream(stdout) << "ready" << Qt::endl;
    const int exitCode = app.exec();
    PrintJob::shareEngine(nullptr, nullptr, nullptr);
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!arguments.isEmpty() && arguments.first().startsWith(QStringLiteral("serve="), Qt::CaseInsensitive))
        return serve(argv[0], arguments);
    QString error;
    const std::optional<PrintRequest> request = PrintRequest::parse(arguments, &error);
    if (!request) {
        QTextStream(stderr) << PrintRequest::usage();
        return fail(BadArguments, error);
    }

    // The print dialog waits for the operator, who may take their time: the
    // limit then starts once they have chosen.
    const std::chrono::seconds timeLimit(request->timeLimit);
    if (!request->dialog)
        Watchdog::arm(timeLimit);

    // Read before the web engine starts, so that a missing file is reported
    // at once.
    QFile file(request->file);
    if (!file.open(QIODevice::ReadOnly))
        return fail(FileUnreadable, QStringLiteral("cannot read %1: %2").arg(request->file, file.errorString()));
    const QString html = HtmlDocument::withFooter(HtmlDocument::decode(file.readAll()), request->footer);
    file.close();

    if (const QString problem = EngineSetup::prepare(request->dialog); !problem.isEmpty())
        return fail(RenderFailed, problem);

    // Qt would read the name=value arguments as its own options, and Chromium
    // would search them for switches: both see only the program name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printhtml"));

    QTranslator qtTexts;
    if (request->dialog)
        loadTranslations(app, qtTexts);

    return PrintRun::run(*request, html, [timeLimit] { Watchdog::arm(timeLimit); });
}
