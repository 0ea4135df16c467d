#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <random>

// Random numbers that are the same on every platform and standard library for
// a given seed: the Mersenne Twister's output is fixed by the standard, the
// distributions here are our own (std's are implementation-defined).
class SeededRandom
{
public:
    SeededRandom (std::initializer_list<std::uint32_t> seeds)
    {
        std::seed_seq sequence (seeds);
        engine.seed (sequence);
    }

    // Uniform in [0, 1).
    double uniform() noexcept { return static_cast<double> (engine() >> 8) * (1.0 / 16777216.0); }
    double uniform (double low, double high) noexcept { return low + (high - low) * uniform(); }

    // Standard normal deviate (Box-Muller).
    double normal() noexcept
    {
        const auto u1 = 1.0 - uniform();
        const auto u2 = uniform();
        return std::sqrt (-2.0 * std::log (u1)) * std::cos (2.0 * std::numbers::pi * u2);
    }

    std::uint32_t next() noexcept { return static_cast<std::uint32_t> (engine()); }

private:
    std::mt19937 engine;
};
