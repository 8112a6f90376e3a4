#include "app/Application.h"
#include "app/Artwork.h"
#include "app/ShopApplication.h"
#include "app/srvMain.h"
#include "common/Prompt.h"
#include "widgets/MessageBoxPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace {

// Resident memory of this process in kilobytes.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();

    ShopApplication qapp(argc, argv);
    // Every window, message box and the task bar show the program's own icon.
    QApplication::setWindowIcon(Artwork::icon());
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Bulgarian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qapp.installTranslator(&qtTexts);

    MessageBoxPrompt prompt;
    Prompt::setInstance(&prompt);

    Application app(Application::Environment::system(), prompt);
    switch (app.start()) {
    case Application::Outcome::AnotherInstance:
    case Application::Outcome::Failed:
        return 0;
    case Application::Outcome::Running:
        break;
    }

    // For the start-up benchmark: report the time to the shown main window
    // and the memory once idle, then leave.
    if (qEnvironmentVariableIsSet("QUILLMAR_BENCH_STARTUP")) {
        app.mainWindow()->setAskBeforeClosing(false);
        QTimer::singleShot(0, &qapp, [&] {
            QTextStream(stdout) << "shown_ms " << sinceStart.nsecsElapsed() / 1.0e6 << Qt::endl;
            QTimer::singleShot(1500, &qapp, [&] {
                QTextStream(stdout) << "idle_rss_kb " << residentKb() << Qt::endl;
                qapp.quit();
            });
        });
    }
    return qapp.exec();
}
