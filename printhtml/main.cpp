// printhtml: prints one HTML document on a printer or into a PDF file. The
// program starts it detached for every document and does not wait, so it
// must end on its own, soon, whatever happens. README.md gives the command
// line and the exit codes.
#include "printhtml/EngineSetup.h"
#include "printhtml/ExitCode.h"
#include "printhtml/HtmlDocument.h"
#include "printhtml/PrintRequest.h"
#include "printhtml/PrintRun.h"
#include "printhtml/Watchdog.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

using namespace PrintHtml;

namespace {

int fail(int exitCode, const QString &message)
{
    QTextStream(stderr) << "printhtml: " << message << Qt::endl;
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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
    if (request->dialog
        && qtTexts.load(QLocale(QLocale::Bulgarian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    return PrintRun::run(*request, html, [timeLimit] { Watchdog::arm(timeLimit); });
}
