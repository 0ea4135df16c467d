#pragma once

#include <cstddef>
#include <cstdint>

// The byte scrambling of the data file. A byte at file offset p is XORed with
// the low byte of (p + A) mod M when p lies in the leading region of H bytes
// or, after it, on every S-th offset; all other bytes are stored as they are.
// The operation is its own inverse, so the reader and the packer share it.
namespace Scrambling
{
inline constexpr std::uint64_t A = 0x2F61;
inline constexpr std::uint64_t M = 251;
inline constexpr std::uint64_t H = 4096;
inline constexpr std::uint64_t S = 509;

// Scrambles (or unscrambles) `size` bytes that sit at `fileOffset` in the
// file, so a stream can be processed in pieces of any size.
inline void apply (void* data, std::size_t size, std::uint64_t fileOffset = 0) noexcept
{
    auto* bytes = static_cast<std::uint8_t*> (data);
    const auto end = fileOffset + size;

    auto p = fileOffset;
    for (; p < H && p < end; ++p)
        bytes[p - fileOffset] ^= static_cast<std::uint8_t> ((p + A) % M);

    if (p >= end)
        return;

    // First offset of the sparse region at or after p.
    if (const auto phase = (p - H) % S; phase != 0)
        p += S - phase;

    for (; p < end; p += S)
        bytes[p - fileOffset] ^= static_cast<std::uint8_t> ((p + A) % M);
}
} // namespace Scrambling
