#pragma once

#include <QString>

#include <functional>

struct PrintRequest;

// One print, once the application object exists: picks the printer named by
// the request (or asks the operator in the print dialog), prints the
// document's text through a PrintJob and waits for the outcome.
namespace PrintRun {

// `html` is the text of request.file. `chosen` is called once the operator
// has accepted the dialog (at once without one): from there on nobody is
// being waited for. Returns a PrintHtml::ExitCode, having written the
// reason for any failure to stderr.
int run(const PrintRequest &request, const QString &html, const std::function<void()> &chosen = {});

} // namespace PrintRun
