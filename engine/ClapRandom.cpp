#include "engine/ClapRandom.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if RAND_MAX == 32767

int ClapRandom::next() noexcept { return std::rand(); }

void ClapRandom::seed (unsigned int value) noexcept { std::srand (value); }

#else

namespace
{
// Starts where an unseeded C library generator starts: as if seeded with 1.
std::atomic<std::uint32_t> state{1u};
static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
} // namespace

int ClapRandom::next() noexcept
{
    std::uint32_t current = state.load (std::memory_order_relaxed);
    std::uint32_t updated;

    do
        updated = current * 214013u + 2531011u;
    while (!state.compare_exchange_weak (current, updated, std::memory_order_relaxed));

    return static_cast<int> ((updated >> 16) & 0x7FFFu);
}

void ClapRandom::seed (unsigned int value) noexcept { state.store (value, std::memory_order_relaxed); }

#endif
