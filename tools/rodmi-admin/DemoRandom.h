// The demo registry's source of chance: a small seeded generator whose sequence is the same on
// every platform and library, so that one seed always makes the same registry.
#pragma once

#include <QList>
#include <algorithm>
#include <cstdint>

namespace demo {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // SplitMix64: one multiply-xorshift step per number, every 64-bit state visited once.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n); n > 0.
    int below(int n) { return int((next() >> 33) % std::uint64_t(n)); }
    // A whole number in [lo, hi].
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // A number in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    // An index into n items where the first ones come up more often (common surnames): the
    // smaller of two draws, so that the first item comes up about twice as often as an even
    // share and the last one hardly ever, as with surnames in a town.
    int skewed(int n) { return std::min(below(n), below(n)); }
    template <typename T> const T& pick(const QList<T>& items) { return items.at(below(int(items.size()))); }
    // An index chosen by weights (any positive scale).
    int weighted(const QList<double>& weights) {
        double total = 0;
        for (double w : weights)
            total += w;
        double x = unit() * total;
        for (int i = 0; i < weights.size(); ++i) {
            x -= weights.at(i);
            if (x < 0)
                return i;
        }
        return int(weights.size()) - 1;
    }

private:
    std::uint64_t m_state;
};

} // namespace demo
