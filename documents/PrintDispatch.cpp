#include "documents/PrintDispatch.h"

#include "common/Clock.h"
#include "common/Prompt.h"
#include "documents/DocumentError.h"
#include "documents/DocumentTemplate.h"
#include "settings/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// The working copy is UTF-8 while older templates still declare windows-1251;
// a browser engine believes the declaration over the bytes.
QString declareUtf8(QString html)
{
    static const QRegularExpression cp1251(
        QStringLiteral(R"((charset\s*=\s*["']?)\s*(?:windows-1251|cp-?1251|x-cp1251)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    html.replace(cp1251, QStringLiteral("\\1utf-8"));

    // Without any declaration the engine guesses, and a guess is no way to read
    // Cyrillic.
    static const QRegularExpression declared(
        QStringLiteral(R"(<meta\b[^>]*charset)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral(R"(<head\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(declared)) {
        const QRegularExpressionMatch match = head.match(html);
        if (match.hasMatch())
            html.insert(match.capturedEnd(), QStringLiteral("<meta charset=\"utf-8\">"));
    }
    return html;
}

} // namespace

PrintDispatch::PrintDispatch(const QString &programFolder, const QString &workFolder)
    : m_program(Folders::withSeparator(programFolder))
    , m_work(Folders::withSeparator(workFolder.isEmpty() ? Folders::work() : workFolder))
    , m_starter(detachedStarter())
{
}

QString PrintDispatch::programPath() const
{
    return m_program + programName;
}

void PrintDispatch::prepareLogo(const QString &templateFolder) const
{
    // An old logo must not outlive a logo removed from the settings.
    QFile::remove(workPath(logoName));
    const QString source = Folders::withSeparator(templateFolder) + logoName;
    if (QFileInfo(source).isFile())
        QFile::copy(source, workPath(logoName));
}

void PrintDispatch::removeWorkFiles(const QStringList &fileNames) const
{
    for (const QString &name : fileNames)
        QFile::remove(workPath(name));
}

namespace {

// Without a working folder the name alone would land wherever the program
// happens to run.
void requireFolder(const QString &work)
{
    if (work.isEmpty())
        throw DocumentError(QStringLiteral("no working folder"));
}

} // namespace

QString PrintDispatch::writeWorkingCopy(const DocumentTemplate &document, const QString &fileName) const
{
    requireFolder(m_work);
    const QString path = workPath(fileName);
    // Written aside and renamed into place, so a printing program still reading
    // the previous document never sees half of this one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DocumentError(file.errorString());
    file.write(declareUtf8(document.text()).toUtf8());
    if (!file.commit())
        throw DocumentError(file.errorString());
    return path;
}

QString PrintDispatch::writeWorkingCopy(const DocumentTemplate &document) const
{
    requireFolder(m_work);
    removeCopiesOlderThan(Clock::now().addDays(-workingCopyDays));
    // A new name every time, made only for the owner: the copy is complete
    // before the program is started, so it needs no rename into place.
    QTemporaryDir folder(m_work + workingCopyPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw DocumentError(folder.errorString());
    folder.setAutoRemove(false);
    const QString path = folder.filePath(documentName);
    QFile file(path);
    const QByteArray bytes = declareUtf8(document.text()).toUtf8();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!file.open(QIODevice::WriteOnly, ownerOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString problem = file.errorString();
        file.close();
        folder.remove();
        throw DocumentError(problem);
    }
    file.close();
    // The logo the template names by its bare name, beside this document
    // alone; without one the document prints without the picture.
    if (QFileInfo(workPath(logoName)).isFile() && QFile::copy(workPath(logoName), folder.filePath(logoName)))
        QFile::setPermissions(folder.filePath(logoName), ownerOnly);
    return path;
}

void PrintDispatch::removeCopiesOlderThan(const QDateTime &before) const
{
    if (m_work.isEmpty())
        return;
    // Folders of a print each, and the single files earlier versions wrote.
    const QFileInfoList copies = QDir(m_work).entryInfoList(
        { workingCopyPrefix + QLatin1Char('*') }, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &copy : copies) {
        if (copy.lastModified() >= before)
            continue;
        if (copy.isDir() && !copy.isSymLink())
            QDir(copy.absoluteFilePath()).removeRecursively();
        else if (copy.fileName().endsWith(workingCopySuffix))
            QFile::remove(copy.absoluteFilePath());
    }
}

void PrintDispatch::clearWorkFolder(const QStringList &lastPrinted) const
{
    if (m_work.isEmpty())
        return;
    removeCopiesOlderThan(Clock::now().addSecs(-60LL * settledMinutes));
    removeWorkFiles(QStringList { logoName } + lastPrinted);
}

PrintDispatch::Result PrintDispatch::print(const DocumentTemplate &document, const QString &jobName) const
{
    const QString path = writeWorkingCopy(document);

    const Prompt::PrintChoice choice = Prompt::instance().choosePrint(QStringLiteral("Печат"));
    if (choice.target.isEmpty())
        return Result::Cancelled;
    if (!checkProgram())
        return Result::ProgramMissing;

    QStringList arguments { QStringLiteral("file=") + path, QStringLiteral("printername=") + choice.target,
        QStringLiteral("footer=") };
    if (!jobName.isEmpty())
        arguments << QStringLiteral("filename=") + jobName;
    // A file is written once; a printer prints the copies asked for.
    if (choice.copies > 1 && !choice.target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arguments << QStringLiteral("copies=") + QString::number(choice.copies)
                  << QStringLiteral("collate=") + (choice.collate ? QLatin1Char('1') : QLatin1Char('0'));
    return m_starter(programPath(), arguments) ? Result::Started : Result::StartFailed;
}

PrintDispatch::Result PrintDispatch::printWithDialog(const DocumentTemplate &document) const
{
    const QString path = writeWorkingCopy(document);
    if (!checkProgram())
        return Result::ProgramMissing;
    const QStringList arguments { QStringLiteral("file=") + path, QStringLiteral("footer="),
        QStringLiteral("dialog=1") };
    return m_starter(programPath(), arguments) ? Result::Started : Result::StartFailed;
}

namespace {

// Copies `source` to `target` through a file of its own that only its owner
// can read, renamed into place once complete: the paper is never readable by
// others, not even for a moment, and a file already there keeps neither its
// old content nor its old permissions.
bool placePrivately(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // On the file being written, before anything is in it.
    if (!out.setPermissions(ownerOnly) || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit() && QFile::setPermissions(target, ownerOnly);
}

} // namespace

PrintDispatch::Result PrintDispatch::writePdf(
    const DocumentTemplate &document, const QString &pdfPath, const QString &jobName) const
{
    const QString path = writeWorkingCopy(document);
    const QFileInfo copy(path);
    // The PDF is made in the copy's private folder, out of reach of others
    // while the program writes it.
    const QString made = copy.dir().filePath(copy.completeBaseName() + QStringLiteral(".pdf"));
    const auto done = [&copy](Result result) {
        QDir(copy.absolutePath()).removeRecursively();
        return result;
    };
    if (!checkProgram())
        return done(Result::ProgramMissing);

    QStringList arguments { QStringLiteral("file=") + path, QStringLiteral("printername=") + made,
        QStringLiteral("footer=") };
    if (!jobName.isEmpty())
        arguments << QStringLiteral("filename=") + jobName;
    if (!m_starter(programPath(), arguments) || !QFileInfo(made).isFile() || !placePrivately(made, pdfPath))
        return done(Result::StartFailed);
    return done(Result::Started);
}

PrintDispatch::Starter PrintDispatch::detachedStarter() const
{
    const QString work = m_work;
    return [work](const QString &program, const QStringList &arguments) {
        // The kept engine when it runs; the one-shot start while it starts, or
        // when it stopped or is not ours.
        if (const KeptEngine &engine = keptEngineHook(); engine && engine(arguments))
            return true;
        return QProcess::startDetached(program, arguments, work);
    };
}

PrintDispatch::KeptEngine &PrintDispatch::keptEngineHook()
{
    static KeptEngine engine;
    return engine;
}

void PrintDispatch::setKeptEngine(KeptEngine engine)
{
    keptEngineHook() = std::move(engine);
}

PrintDispatch::Starter PrintDispatch::waitingStarter(int timeoutMs, QString *output)
{
    return [timeoutMs, output](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForStarted() && process.waitForFinished(timeoutMs);
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        if (!finished) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
}

bool PrintDispatch::checkProgram() const
{
    if (QFileInfo(programPath()).isFile())
        return true;
    Prompt::instance().error(QStringLiteral("Съобщение"), QStringLiteral("Не е намерен модулът за печат на темплейти"));
    return false;
}
