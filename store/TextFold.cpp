#include "store/TextFold.h"

namespace TextFold {

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

namespace {

// Iterative wildcard match with a single back-track point: linear in practice
// and free of the exponential blow-up of a naive recursion.
bool wildcard(QStringView p, QStringView t)
{
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starT = ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool matches(const QString &pattern, const QString &text)
{
    return wildcard(fold(pattern), fold(text));
}

} // namespace TextFold
