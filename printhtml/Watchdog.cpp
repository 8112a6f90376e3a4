#include "printhtml/Watchdog.h"

#include "printhtml/ExitCode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace Watchdog {

namespace {

std::mutex leftoverLock;
std::string leftover; // guarded by leftoverLock

} // namespace

void removeOnExpiry(const QByteArray &path)
{
    const std::lock_guard<std::mutex> guard(leftoverLock);
    leftover = path.toStdString();
}

void arm(std::chrono::seconds limit)
{
    static std::atomic_bool armed = false;
    if (armed.exchange(true))
        return;
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "printhtml: gave up after %lld seconds\n", static_cast<long long>(limit.count()));
        std::fflush(stderr);
        {
            // Plain unlink(): Qt may be in the middle of anything on the main
            // thread. The lock is held for good, so nothing names another
            // file in the meantime.
            leftoverLock.lock();
            if (!leftover.empty())
                ::unlink(leftover.c_str());
        }
        // No exit handlers and no destructors: they may be what is stuck.
        std::_Exit(PrintHtml::TimedOut);
    }).detach();
}

} // namespace Watchdog
