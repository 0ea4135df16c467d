#pragma once

// The uniform draws behind the crowd's humanisation: integers 0...32767 from
// the C library's rand(), which the plug-in never seeds.
//
// Where rand() has a wider range (glibc: 0...2^31-1) only its low 15 bits are
// used, because the humanisation scales draws by 1/32767. Staying on rand()
// keeps one generator for the whole process: a host or an offline renderer
// that seeds it with srand() makes every instance reproducible, whichever
// module copy it runs in. (glibc's rand() takes an internal lock; it is only
// contended when another thread draws at the same moment.)
namespace ClapRandom
{
// The next draw, 0...32767.
int next() noexcept;
// Restarts the sequence, as srand() does (tests and tools only).
void seed (unsigned int value) noexcept;
} // namespace ClapRandom
