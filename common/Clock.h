#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The one source of "today" and "now". Tests pin it to a fixed moment.
class Clock {
public:
    static QDate today();
    static QTime time();
    static QDateTime now();

    // Pins the clock; an invalid value lets it run with the system clock again.
    static void set(const QDateTime &fixed);
    static void reset();
};
