#include "printhtml/Watchdog.h"

#include "printhtml/ExitCode.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Watchdog {

void arm(std::chrono::seconds limit)
{
    static std::atomic_bool armed = false;
    if (armed.exchange(true))
        return;
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "printhtml: gave up after %lld seconds\n", static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // No exit handlers and no destructors: they may be what is stuck.
        std::_Exit(PrintHtml::TimedOut);
    }).detach();
}

} // namespace Watchdog
