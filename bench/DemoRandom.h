#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>

// The demo data's only source of chance. A fixed algorithm (splitmix64) of our
// own rather than the standard engines and distributions: the distributions
// differ between library versions, and the same seed must give the same file
// on every machine so that figures measured on it can be compared.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // In [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    // In [0, n); 0 for n <= 0.
    int below(int n) { return n <= 0 ? 0 : int(uniform() * n); }

    // In [low, high], both ends included.
    int between(int low, int high) { return low + below(high - low + 1); }

    bool chance(double probability) { return uniform() < probability; }

    // An index chosen with the given relative weights.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        int index = 0;
        for (int w : weights) {
            if (r < w)
                return index;
            r -= w;
            ++index;
        }
        return index - 1;
    }

    // Small numbers often, large ones rarely: waiting times, repair days.
    // Mean about `mean`, never above `cap`.
    int skewed(int mean, int cap)
    {
        const double u = uniform();
        // Mixing two uniforms gives a long tail without logarithms.
        const int v = int(u * u * 2.0 * mean + uniform() * mean * 0.5);
        return v > cap ? cap : v;
    }

    template <typename T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

    template <typename T> T oneOf(std::initializer_list<T> items)
    {
        return *(items.begin() + below(int(items.size())));
    }

    QString digits(int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

private:
    std::uint64_t m_state;
};
