/*
 * Makes a 32-bit seed from a process-wide count mixed with the steady and wall clocks, so two
 * calls feed the mixer different inputs even when both clocks read the same.
 */
#include "dsp/ClapRandom.h"

#include <atomic>
#include <chrono>

std::uint32_t ClapRandom::freshSeed() noexcept
{
    static std::atomic<std::uint64_t> handedOut{0};
    // The + 1 keeps the count's term nonzero.
    const auto count = handedOut.fetch_add (1, std::memory_order_relaxed) + 1;

    const auto steady = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
    const auto wall = static_cast<std::uint64_t> (std::chrono::system_clock::now().time_since_epoch().count());

    // SplitMix64's finaliser: every input bit reaches every output bit.
    std::uint64_t z = (steady ^ (wall << 21) ^ (wall >> 43)) + count * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Folds the high half into the low half before truncating.
    return static_cast<std::uint32_t> (z ^ (z >> 32));
}
