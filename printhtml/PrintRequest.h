#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one printhtml run is asked to do, read from its command line. Every
// parameter is one argument of the form name=value, so values may hold blanks
// and further '=' signs; names are matched without regard to case.
struct PrintRequest {
    QString file; // file=: the UTF-8 HTML document, required
    QString printerName; // printername=: a printer, or a path ending in ".pdf"
    QString footer; // footer=: small text at the bottom of every page, none when empty
    QString jobName; // filename=: the print job's name and the PDF's title
    bool dialog = false; // dialog=1: let the operator choose in a print dialog first
    int copies = 1; // copies=: how many of the document a printer prints, 1 to 999
    bool collate = true; // collate=0: the copies of each page together instead of whole sets
    // timelimit=: seconds the run may take before it gives up. Generous for a
    // few pages: a larger document on a slow printer still fits.
    int timeLimit = 60;

    // True when printername= asks for a PDF file instead of a printer.
    bool writesPdf() const;

    // Reads the arguments after the program name. Gives no request, and the
    // reason in `error`, when a parameter is unknown, repeated, has no '=' or
    // an unusable value, or when file= is missing or empty.
    static std::optional<PrintRequest> parse(const QStringList &arguments, QString *error);

    static QString usage();
};
