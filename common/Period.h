#pragma once

#include <QDate>

// A period of two dates typed by the operator, and what becomes of it when one
// of its ends is changed. The register windows and the account window answer a
// change in two different ways, each kept as the operators know it.
namespace Period {

struct Dates {
    QDate from;
    QDate to;
};

inline bool operator==(const Dates &a, const Dates &b)
{
    return a.from == b.from && a.to == b.to;
}

enum class End { From, To };

enum class Rule {
    // The registers: the second date never lies after today, and a date moved
    // past the other one gives way to it.
    ChangedGivesWay,
    // The account with the services: neither date lies after today, and a date
    // moved past the other one takes the other along. An empty date applies no rule.
    OtherFollows,
    // The invoice register: the first date never lies after today, a date moved
    // past the other one takes the other along, and an emptied second date
    // becomes today. The second date may lie after today.
    FirstNotAfterToday,
};

// The period after the operator set `changed` to the value it holds in `dates`.
Dates afterChange(Rule rule, End changed, Dates dates, const QDate &today);

} // namespace Period
