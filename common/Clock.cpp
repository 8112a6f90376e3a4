#include "common/Clock.h"

namespace {

// A function-local static: the clock may be asked for the time while other
// statics are still being constructed.
QDateTime &pinned()
{
    static QDateTime value;
    return value;
}

} // namespace

QDate Clock::today()
{
    return pinned().isValid() ? pinned().date() : QDate::currentDate();
}

QTime Clock::time()
{
    return pinned().isValid() ? pinned().time() : QTime::currentTime();
}

QDateTime Clock::now()
{
    return pinned().isValid() ? pinned() : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime &fixed)
{
    pinned() = fixed;
}

void Clock::reset()
{
    pinned() = QDateTime();
}
