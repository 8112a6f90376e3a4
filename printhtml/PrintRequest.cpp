/*
 * Turns the name=value arguments of the command line into a PrintRequest, or into one line saying
 * why they were refused. parse() goes through the arguments in order, stops at the first bad one
 * and checks for the required file only after the last. It looks at the text alone: whether the
 * file or the printer exists is not tested here.
 */
#include "printhtml/PrintRequest.h"

#include <QSet>

namespace {

// An hour is more than any print takes; a run stuck for longer is stuck.
constexpr int MaxTimeLimit = 3600;
// More than a shop prints of one paper; a larger number is a typing slip.
constexpr int MaxCopies = 999;

} // namespace

// Only the ending decides, in any letter case: "out.PDF" means a file, and so would a printer
// whose own name ended that way.
bool PrintRequest::writesPdf() const
{
    return printerName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

std::optional<PrintRequest> PrintRequest::parse(const QStringList &arguments, QString *error)
{
    // Callers may pass a null error when they don't need the reason. On success the text behind
    // error is left untouched.
    const auto fail = [error](const QString &reason) -> std::optional<PrintRequest> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    // Parameters that are not given keep the defaults of PrintRequest; a failure discards the
    // whole request, including values already read.
    PrintRequest request;
    QSet<QString> seen;
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        // Refuses both an argument without "=" (-1) and one with nothing before it (0), such as
        // "=x".
        if (equals <= 0)
            return fail(QStringLiteral("expected name=value, got \"%1\"").arg(argument));
        // Lower-casing comes before the duplicate check, so "File=a" and "file=b" count as a
        // repeat. The split is at the first "=", so "footer=a=b" gives the value "a=b".
        const QString name = argument.left(equals).toLower();
        const QString value = argument.mid(equals + 1);
        // A repeated parameter means the caller built its command line wrongly;
        // guessing which one it meant could print the wrong document.
        if (seen.contains(name))
            return fail(QStringLiteral("%1= is given more than once").arg(name));
        seen.insert(name);

        if (name == u"file") {
            request.file = value;
        } else if (name == u"printername") {
            request.printerName = value;
        } else if (name == u"footer") {
            request.footer = value;
        } else if (name == u"filename") {
            request.jobName = value;
        } else if (name == u"dialog") {
            // An empty value means no dialog, whereas collate= below refuses one.
            if (value == u"1")
                request.dialog = true;
            else if (value.isEmpty() || value == u"0")
                request.dialog = false;
            else
                return fail(QStringLiteral("dialog= takes 0 or 1, got \"%1\"").arg(value));
        } else if (name == u"copies") {
            bool number = false;
            // toInt() gives 0 and clears the flag for text such as "2x" or a number too big for an
            // int, so both are refused, as are 0 and 1000.
            request.copies = value.toInt(&number);
            if (!number || request.copies < 1 || request.copies > MaxCopies)
                return fail(
                    QStringLiteral("copies= takes a whole number from 1 to %1, got \"%2\"").arg(MaxCopies).arg(value));
        } else if (name == u"collate") {
            if (value == u"1")
                request.collate = true;
            else if (value == u"0")
                request.collate = false;
            else
                return fail(QStringLiteral("collate= takes 0 or 1, got \"%1\"").arg(value));
        } else if (name == u"timelimit") {
            bool number = false;
            request.timeLimit = value.toInt(&number);
            if (!number || request.timeLimit < 1 || request.timeLimit > MaxTimeLimit)
                return fail(QStringLiteral("timelimit= takes whole seconds from 1 to %1, got \"%2\"")
                                .arg(MaxTimeLimit)
                                .arg(value));
        } else {
            return fail(QStringLiteral("unknown parameter %1=").arg(name));
        }
    }
    // Catches a file= that was never given as well as one given without a value.
    if (request.file.isEmpty())
        return fail(QStringLiteral("file= is missing or empty"));
    return request;
}

QString PrintRequest::usage()
{
    return QStringLiteral("usage: printhtml file=<document.html> [printername=<printer>|printername=<output.pdf>]\n"
                          "                 [footer=<text>] [filename=<job name>] [dialog=1] [timelimit=<seconds>]\n"
                          "                 [copies=<1-999>] [collate=0|1]\n");
}
