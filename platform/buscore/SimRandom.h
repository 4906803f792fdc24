#pragma once

#include <QtGlobal>

#include <random>

namespace buscore {

// The simulation's one source of chance. Its own conversions (not the standard
// distributions, whose results differ between libraries) keep a seed repeatable.
class SimRandom
{
public:
    explicit SimRandom(quint64 seed) : m_engine(seed) {}

    // Uniform in [0, 1).
    double real() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform integer in [low, high].
    int between(int low, int high)
    {
        if (high <= low)
            return low;
        return low + int(real() * double(high - low + 1));
    }

    // True with the chance that an event of `ratePerHour` happens within `ms`.
    bool perHour(double ratePerHour, int ms) { return ratePerHour > 0 && real() < ratePerHour * ms / 3600000.0; }

    bool chance(double p) { return real() < p; }

private:
    std::mt19937_64 m_engine;
};

} // namespace buscore
