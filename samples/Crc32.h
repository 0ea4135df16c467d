#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of ZIP archives (reflected polynomial 0xEDB88320), through
// zlib, whose table-driven code checks every recording as it is loaded at a
// small fraction of the cost of reading it.
namespace Crc32
{
// Continues `crc` (the result for the bytes before, 0 to start) over `data`.
std::uint32_t update (std::uint32_t crc, const void* data, size_t size) noexcept;

inline std::uint32_t of (const void* data, size_t size) noexcept { return update (0, data, size); }
} // namespace Crc32
