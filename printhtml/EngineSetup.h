#pragma once

#include <QString>

// What Qt WebEngine needs before the QApplication exists. Chromium reads its
// switches and the sandbox choice from the environment when the first page
// is made, and aborts the whole process when its helper program is missing,
// so both are settled here, where a missing helper can still be reported.
namespace EngineSetup {

// `interactive` is true when a print dialog will be shown; otherwise nothing
// needs a screen and the offscreen platform is used. Returns an empty text
// when all is ready, else why the engine cannot run.
QString prepare(bool interactive);

} // namespace EngineSetup
