/*
 * Adjusts a period after one of its ends was changed. afterChange() picks one function per rule,
 * and each works on its own copy of the dates and returns it. The end that was changed decides
 * which date is limited and which one moves.
 */
#include "common/Period.h"

namespace Period {

namespace {

Dates changedGivesWay(End changed, Dates dates, const QDate &today)
{
    if (changed == End::From) {
        // Only against a second date that is there: an empty one is no limit.
        if (dates.to.isValid() && dates.from > dates.to)
            dates.from = dates.to;
        return dates;
    }
    if (!dates.to.isValid())
        return dates;
    if (dates.to > today)
        dates.to = today;
    // Runs after the limit to today, so it compares the date that would really be kept.
    if (dates.to < dates.from)
        dates.to = dates.from;
    return dates;
}

Dates otherFollows(End changed, Dates dates, const QDate &today)
{
    if (changed == End::From) {
        if (!dates.from.isValid())
            return dates;
        // The limit comes before the other date follows. With today the 10th, To on the 5th and
        // From set to the 20th, both become the 10th; in the reverse order To would land on the
        // 20th.
        if (dates.from > today)
            dates.from = today;
        if (dates.to.isValid() && dates.to < dates.from)
            dates.to = dates.from;
        return dates;
    }
    if (!dates.to.isValid())
        return dates;
    if (dates.to > today)
        dates.to = today;
    if (dates.from.isValid() && dates.from > dates.to)
        dates.from = dates.to;
    return dates;
}

Dates firstNotAfterToday(End changed, Dates dates, const QDate &today)
{
    if (changed == End::From) {
        if (!dates.from.isValid())
            return dates;
        if (dates.from > today)
            dates.from = today;
        if (dates.to.isValid() && dates.to < dates.from)
            dates.to = dates.from;
        return dates;
    }
    // Unlike in otherFollows(), an empty date is filled and a later one is not cut to today.
    if (!dates.to.isValid())
        dates.to = today;
    if (dates.from.isValid() && dates.from > dates.to)
        dates.from = dates.to;
    return dates;
}

} // namespace

Dates afterChange(Rule rule, End changed, Dates dates, const QDate &today)
{
    switch (rule) {
    case Rule::ChangedGivesWay:
        return changedGivesWay(changed, dates, today);
    case Rule::OtherFollows:
        return otherFollows(changed, dates, today);
    case Rule::FirstNotAfterToday:
        return firstNotAfterToday(changed, dates, today);
    }
    return dates;
}

} // namespace Period
