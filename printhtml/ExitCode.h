#pragma once

// How a printhtml run ended. The program starts printhtml detached and never
// looks at the result, so these are for the person at a terminal and for the
// tests; every code other than Printed comes with one line on stderr.
namespace PrintHtml {

enum ExitCode : int {
    Printed = 0, // sent to the printer, or the PDF written
    BadArguments = 1, // a parameter missing, unknown, repeated or malformed
    FileUnreadable = 2, // file= does not exist or cannot be read
    RenderFailed = 3, // the web engine is missing, the page did not load or its renderer died
    UnknownPrinter = 4, // printername= names no installed printer (or none given and no default)
    PrintFailed = 5, // the printer refused the job, or the PDF could not be made or written
    Cancelled = 6, // the operator closed the print dialog: nothing printed
    TimedOut = 7, // the whole run took longer than its time limit
};

} // namespace PrintHtml
