#pragma once

// The uniform draws behind the crowd's humanisation: integers 0...32767 from
// one process-wide generator that the program never seeds.
//
// Where the C library's rand() has exactly that range, it is used as is.
// Where its range is wider (glibc: 0...2^31-1), a generator of the classic
// 15-bit linear congruential form takes its place: the scaling by 1/32767
// assumes the narrow range, and glibc's rand() also takes an internal lock
// that has no place on the audio thread. This generator is lock-free.
namespace ClapRandom
{
// The next draw, 0...32767. Safe from any thread; never blocks.
int next() noexcept;
// Restarts the sequence (tests only; the plug-in never seeds).
void seed (unsigned int value) noexcept;
} // namespace ClapRandom
