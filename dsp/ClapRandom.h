#pragma once

#include <cstdint>

// The uniform draws behind the crowd's humanisation: integers 0...32767.
//
// A PCG32 generator (M. E. O'Neill's XSH RR output of a 64-bit linear
// congruential step), one per plug-in instance: the VoicePool holds it by
// value and its eight Directors share it, all on the audio thread. A draw is
// a multiply, an add and a rotation: no lock, no allocation and no state
// shared with another instance, so two instances never draw from one
// sequence, and a seed gives the same draws on every platform. Each draw is
// the top 15 bits of a 32-bit output, because the humanisation scales draws
// by 1/32767.
class ClapRandom
{
public:
    static constexpr int maxDraw = 32767;

    explicit ClapRandom (std::uint32_t seedValue = 0) noexcept { seed (seedValue); }

    // Restarts the sequence: the same seed, the same draws.
    void seed (std::uint32_t value) noexcept
    {
        state = 0;
        step();
        state += value;
        step();
    }

    // The next draw, 0...32767.
    int next() noexcept { return static_cast<int> (nextWord() >> 17); }

    // The next 32-bit output.
    std::uint32_t nextWord() noexcept
    {
        const std::uint64_t old = state;
        step();
        const auto shifted = static_cast<std::uint32_t> (((old >> 18) ^ old) >> 27);
        const auto rotation = static_cast<std::uint32_t> (old >> 59);
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    // A seed for a new instance: a count of the seeds handed out in this
    // process mixed with the clock, so that instances made at the same time,
    // or in two processes, clap differently.
    static std::uint32_t freshSeed() noexcept;

private:
    void step() noexcept { state = state * 6364136223846793005ull + 1442695040888963407ull; }

    std::uint64_t state = 0;
};
