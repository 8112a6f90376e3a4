#include "printhtml/EngineSetup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <unistd.h>

namespace EngineSetup {

namespace {

const QString HelperName = QStringLiteral("QtWebEngineProcess");

bool runsAsRoot()
{
    return geteuid() == 0;
}

QString helperPath()
{
    const QString chosen = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isExecutable() ? chosen : QString();
    // The same places Qt WebEngine itself looks: Qt's libexec folder (on
    // Debian from libqt6webenginecore6-bin), then beside this program.
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString &dir : { QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), programDir }) {
        const QFileInfo candidate(dir + u'/' + HelperName);
        if (candidate.isExecutable())
            return candidate.filePath();
    }
    return {};
}

QStringList chromiumSwitches()
{
    // Printing needs no GPU. Without the switch Chromium probes for one
    // (and, on the offscreen platform or a machine without a usable driver,
    // starts a GPU process only to fail), which costs time and fills stderr.
    QStringList switches { QStringLiteral("--disable-gpu") };
    // Chromium refuses to start as root with its sandbox on. The page is our
    // own local document with scripts off and no network, so the sandbox
    // guards little here; as an ordinary user it stays on.
    if (runsAsRoot())
        switches << QStringLiteral("--no-sandbox");
    return switches;
}

} // namespace

QString prepare(bool interactive)
{
    QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QString &option : chromiumSwitches()) {
        if (!flags.split(u' ', Qt::SkipEmptyParts).contains(option))
            flags += (flags.isEmpty() ? QString() : QStringLiteral(" ")) + option;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.toLocal8Bit());
    if (runsAsRoot())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Without a dialog nothing is shown, so whatever platform the caller's
    // session uses, the print works the same: from the program, from a
    // terminal without a display and under the tests.
    if (!interactive)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Qt WebEngine reports its graphics set-up on every start; for a print
    // without a GPU that is only noise on stderr, where our own message goes.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    // Qt WebEngine shares OpenGL contexts with the application and asks for
    // this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    const QString helper = helperPath();
    if (helper.isEmpty())
        return QStringLiteral("the web engine's helper program %1 was not found (Debian package "
                              "libqt6webenginecore6-bin)")
            .arg(HelperName);
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(helper));
    return {};
}

} // namespace EngineSetup
