/*
 * Wraps the C library's rand() and srand(), masking wider results to 15 bits.
 */
#include "engine/ClapRandom.h"

#include <cstdlib>

int ClapRandom::next() noexcept
{
#if RAND_MAX == 32767
    return std::rand();
#else
    return std::rand() & 0x7FFF;
#endif
}

void ClapRandom::seed (unsigned int value) noexcept { std::srand (value); }
