// The CRC-32 that checks every recording as the clap library loads: bytes
// per second over recording-sized buffers.
//
//   build/bench/crc32_bench

#include "samples/Crc32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
void crc32OfBuffer (benchmark::State& state)
{
    std::vector<unsigned char> bytes (static_cast<size_t> (state.range (0)));
    std::uint32_t x = 1;
    for (auto& b : bytes)
        b = static_cast<unsigned char> ((x = x * 1664525u + 1013904223u) >> 24);

    for (auto _ : state)
        benchmark::DoNotOptimize (Crc32::of (bytes.data(), bytes.size()));
    state.SetBytesProcessed (state.iterations() * state.range (0));
}

// 64 KiB (a short recording) and 4 MiB (a long one with its room tail).
BENCHMARK (crc32OfBuffer)->Arg (64 << 10)->Arg (4 << 20);
} // namespace

BENCHMARK_MAIN();
