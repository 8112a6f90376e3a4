/*
 * Starts a cupsd process on configuration files written into a temporary folder, and drives it
 * with the ordinary CUPS command-line tools. start() has to succeed first; after it addQueue()
 * makes queues, and processes given environment() print to this scheduler. Everything hangs on
 * m_root: the socket, the spool that handedIn() points into and the settings are all paths below
 * it. Failures come back as text, and an empty string means success.
 */
#include "PrivateCups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const QString Cupsd = QStringLiteral("/usr/sbin/cupsd");
const QString Driver = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

struct Ran {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end, for at most 20 seconds. Standard error is merged into the output, so a
// failed call carries its own explanation. A program that cannot be started also ends in the "did
// not finish" branch, with exit code -1.
Ran run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return { -1, QStringLiteral("%1 did not finish").arg(program) };
    }
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

} // namespace

// m_root is built from m_dir, so m_dir must stay declared before it in the class.
PrivateCups::PrivateCups()
    : m_root(m_dir.path() + QStringLiteral("/cups/"))
{
}

// Asks the scheduler to stop, and kills it if it is still there after 5 seconds. The last wait
// matters: m_dir deletes its folder right after this body, and the process must not be writing
// there any more.
PrivateCups::~PrivateCups()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

QProcessEnvironment PrivateCups::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value that starts with '/' is taken by the CUPS tools as a local socket. The rest of the
    // environment is kept, so programs are still found through PATH.
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    return env;
}

QString PrivateCups::start()
{
    for (const QString &needed : { Cupsd, Driver }) {
        if (!QFileInfo::exists(needed))
            return QStringLiteral("%1 is missing: scripts/setup installs cups and printer-driver-cups-pdf").arg(needed);
    }
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    for (const char *sub : { "spool", "cache", "state", "log", "tmp", "out" }) {
        if (!QDir().mkpath(m_root + QLatin1String(sub)))
            return QStringLiteral("cannot make %1").arg(m_root + QLatin1String(sub));
    }
    // The scheduler's filters run as another user when it runs as root: they
    // read and write here.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // QTemporaryDir makes its folder for the owner alone, so both levels must be opened before
    // another user can reach anything below them.
    QFile::setPermissions(m_dir.path(), open);
    QFile::setPermissions(m_root, open);
    // The sticky bit in 1777 has no counterpart in QFileDevice::Permissions, hence the chmod
    // command.
    for (const char *shared : { "tmp", "out" })
        QProcess::execute(QStringLiteral("chmod"), { QStringLiteral("1777"), m_root + QLatin1String(shared) });
    // m_root ends with '/', so "%1spool" becomes ".../cups/spool". Other methods rely on two
    // settings: FileDevice lets addQueue() use file: addresses, and PreserveJobFiles keeps the
    // documents that handedIn() points to.
    if (!writeText(m_root + QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\nPreserveJobFiles Yes\n"
                           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                           "</Policy>\n")
                .arg(socket()))
        || !writeText(m_root + QStringLiteral("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1spool\nCacheDir %1cache\nStateDir %1state\nTempDir %1tmp\n"
                           "AccessLog %1log/access_log\nErrorLog %1log/error_log\nPageLog %1log/page_log\n"
                           "FileDevice Yes\n")
                .arg(m_root)))
        return QStringLiteral("cannot write the scheduler's configuration");
    // With -f cupsd stays in the foreground, so m_cupsd remains the scheduler itself and the
    // destructor can stop it.
    m_cupsd.start(Cupsd,
        { QStringLiteral("-f"), QStringLiteral("-c"), m_root + QStringLiteral("cupsd.conf"), QStringLiteral("-s"),
            m_root + QStringLiteral("cups-files.conf") });
    if (!m_cupsd.waitForStarted())
        return QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
    // A started process does not listen yet, so lpstat is asked up to 100 times with pauses of 100
    // ms, about 10 seconds or more in all. "is not running" does not contain the text looked for.
    for (int i = 0; i < 100; ++i) {
        if (run(QStringLiteral("lpstat"), { QStringLiteral("-r") }, environment()).output.contains("is running"))
            return QString();
        QThread::msleep(100);
    }
    return QStringLiteral("the scheduler did not answer: %1").arg(QString::fromUtf8(m_cupsd.readAllStandardError()));
}

QString PrivateCups::addQueue(const QString &name, const QString &output)
{
    const Ran added = run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file://") + output,
            QStringLiteral("-P"), Driver, QStringLiteral("-o"), QStringLiteral("PageSize=A4") },
        environment());
    return added.exitCode == 0 ? QString() : added.output;
}

QString PrivateCups::handedIn(int job) const
{
    // The number is padded to five digits: job 7 gives "spool/d00007-001", the job's first
    // document.
    return m_root + QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
}

bool PrivateCups::idle(const QString &queue) const
{
    // lpstat -o lists unfinished jobs. Error text is merged into the output, so a failed call
    // counts as not idle.
    return run(QStringLiteral("lpstat"), { QStringLiteral("-o"), queue }, environment()).output.trimmed().isEmpty();
}
