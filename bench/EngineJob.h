#pragma once

#include "app/PrintEngine.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// What the printing benchmarks share: waiting for the kept engine's answer to
// the job just submitted. The exit code of the job, or -2 after two minutes.
namespace BenchTools {

inline int engineAnswer(PrintEngine &engine)
{
    int code = -2;
    QEventLoop loop;
    QObject::connect(&engine, &PrintEngine::jobFinished, &loop, [&](int exitCode) {
        code = exitCode;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return code;
}

} // namespace BenchTools
