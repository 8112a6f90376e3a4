// Measures how long the program takes to show its main window on a given
// database, and how much memory it holds once idle. Each run starts the real
// executable in a private home of its own, so nothing of the operator's
// settings, documents or running instance takes part.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

struct Run {
    double shownMs = -1; // as the program measured it, from its own start
    double wallMs = -1; // from our spawn to its "shown_ms" line
    double idleRssKb = -1;
    bool stopped = false; // did not leave by itself after its figures
};

struct Figures {
    double median;
    double min;
    double max;
};

Figures figures(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    const double median = n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
    return { median, values.first(), values.last() };
}

// The "shown_ms 412.3" and "idle_rss_kb 81234" lines the program prints in
// benchmark mode.
void readLines(QByteArray &pending, Run &run, double wallNowMs)
{
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts.at(0) == "shown_ms" && run.shownMs < 0) {
            run.shownMs = parts.at(1).toDouble();
            run.wallMs = wallNowMs;
        } else if (parts.at(0) == "idle_rss_kb") {
            run.idleRssKb = parts.at(1).toDouble();
        }
    }
}

std::optional<Run> runOnce(const QString &program, const QProcessEnvironment &env, QString &failure)
{
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);

    Run run;
    QByteArray pending;
    QDeadlineTimer deadline(60 * 1000);
    QElapsedTimer wall;
    wall.start();
    process.start();
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        failure = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return std::nullopt;
    }
    while (run.idleRssKb < 0 && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        const double now = wall.nsecsElapsed() / 1.0e6;
        pending += process.readAllStandardOutput();
        readLines(pending, run, now);
    }
    if (run.shownMs < 0 || run.idleRssKb < 0) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        failure = QStringLiteral("the program printed no figures within a minute (did it show its main window?)\n%1")
                      .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }

    // The figures are in; the program should now leave by itself. One that
    // hangs in its shutdown is stopped, and counted, so that the measurement
    // still stands.
    if (!process.waitForFinished(3000)) {
        run.stopped = true;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return run;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failure = QStringLiteral("the program ended with code %1\n%2")
                      .arg(process.exitCode())
                      .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return std::nullopt;
    }
    return run;
}

// One line of the report: the name padded to a column, then the value.
QString row(const QString &name, const QString &value)
{
    return name.leftJustified(18) + value + u'\n';
}

QString spread(const Figures &f, const QString &unit)
{
    return QStringLiteral("median %1  min %2  max %3 %4")
        .arg(f.median, 8, 'f', 1)
        .arg(f.min, 8, 'f', 1)
        .arg(f.max, 8, 'f', 1)
        .arg(unit);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the program's start-up on a demo database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("The quillmar executable."));
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("The demo shop.mdb."));
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Measured runs (default 11)."), QStringLiteral("N") });
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    bool runsOk = true;
    const int runs = parser.isSet(QStringLiteral("runs")) ? parser.value(QStringLiteral("runs")).toInt(&runsOk) : 11;
    if (args.size() != 2 || !runsOk || runs < 1) {
        err << "usage: startup_bench <quillmar executable> <demo shop.mdb> [--runs 11]\n";
        return 2;
    }
    const QString program = QFileInfo(args.at(0)).absoluteFilePath();
    const QString database = QFileInfo(args.at(1)).absoluteFilePath();
    if (!QFileInfo(program).isExecutable() || !QFileInfo::exists(database)) {
        err << "startup_bench: " << (QFileInfo(program).isExecutable() ? database : program) << " not found\n";
        return 2;
    }

    // A home of its own: settings pointing at a copy of the demo database,
    // an empty documents folder, and a runtime folder for the instance lock.
    QTemporaryDir home;
    QTemporaryDir runtime;
    if (!home.isValid() || !runtime.isValid()) {
        err << "startup_bench: cannot make temporary folders\n";
        return 1;
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString documents = home.path() + QStringLiteral("/Documents");
    const QString dataFolder = documents + QStringLiteral("/Velmora Quillmar Database/");
    const QString config = home.path() + QStringLiteral("/.config");
    QDir().mkpath(dataFolder);
    QDir().mkpath(config + QStringLiteral("/Velmora"));
    const QString copy = dataFolder + QStringLiteral("shop.mdb");
    if (!QFile::copy(database, copy)) {
        err << "startup_bench: cannot copy " << database << '\n';
        return 1;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings settings(config + QStringLiteral("/Velmora/Quillmar.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Database path"), dataFolder);
        // An archive on every exit would only make the runs slower; it is not
        // part of the start-up.
        settings.setValue(QStringLiteral("Auto archive on exit"), 0);
        settings.sync();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLMAR_BENCH_STARTUP"), QStringLiteral("1"));

    // The first start may compact the copied file and fills the caches of
    // the system: it is not measured.
    QString failure;
    if (!runOnce(program, env, failure)) {
        err << "startup_bench: warm-up run failed: " << failure << '\n';
        return 1;
    }

    QList<double> shown, wall, rss;
    int stopped = 0;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(program, env, failure);
        if (!run) {
            err << "startup_bench: run " << (i + 1) << " failed: " << failure << '\n';
            return 1;
        }
        shown << run->shownMs;
        wall << run->wallMs;
        rss << run->idleRssKb / 1024.0;
        stopped += run->stopped ? 1 : 0;
    }

    out << row(QStringLiteral("program"), program);
    out << row(QStringLiteral("database"), database);
    out << row(QStringLiteral("database_mb"), QString::number(QFileInfo(database).size() / 1048576.0, 'f', 1));
    out << row(QStringLiteral("runs"), QStringLiteral("%1 (after one warm-up)").arg(runs));
    out << row(QStringLiteral("shown_ms"), spread(figures(shown), QStringLiteral("ms")));
    out << row(QStringLiteral("wall_to_shown_ms"), spread(figures(wall), QStringLiteral("ms")));
    out << row(QStringLiteral("idle_rss_mb"), QStringLiteral("median %1 MB").arg(figures(rss).median, 8, 'f', 1));
    if (stopped > 0)
        out << QStringLiteral("note: %1 of %2 runs did not exit by themselves after reporting and were stopped\n")
                   .arg(stopped)
                   .arg(runs);
    return 0;
}
