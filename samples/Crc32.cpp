#include "samples/Crc32.h"

#include <array>

namespace
{
using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

// tables[k][b]: the CRC of byte b followed by k zero bytes, which lets
// sixteen input bytes be folded in with sixteen independent lookups.
constexpr Tables makeTables() noexcept
{
    Tables t{};
    for (std::uint32_t b = 0; b < 256; ++b)
    {
        std::uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][b] = c;
    }
    for (size_t k = 1; k < t.size(); ++k)
        for (size_t b = 0; b < 256; ++b)
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
    return t;
}

constexpr Tables tables = makeTables();

inline std::uint32_t readLittleEndian32 (const unsigned char* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | static_cast<std::uint32_t> (p[1]) << 8 |
           static_cast<std::uint32_t> (p[2]) << 16 | static_cast<std::uint32_t> (p[3]) << 24;
}
// The four bytes of w, the first of which is followed by k + 3 more bytes.
inline std::uint32_t fold (std::uint32_t w, size_t k) noexcept
{
    return tables[k + 3][w & 0xFFu] ^ tables[k + 2][(w >> 8) & 0xFFu] ^ tables[k + 1][(w >> 16) & 0xFFu] ^
           tables[k][w >> 24];
}
} // namespace

namespace Crc32
{
std::uint32_t update (std::uint32_t crc, const void* data, size_t size) noexcept
{
    const auto* p = static_cast<const unsigned char*> (data);
    crc = ~crc;

    for (; size >= 16; size -= 16, p += 16)
    {
        const auto w0 = readLittleEndian32 (p) ^ crc;
        const auto w1 = readLittleEndian32 (p + 4);
        const auto w2 = readLittleEndian32 (p + 8);
        const auto w3 = readLittleEndian32 (p + 12);
        crc = fold (w0, 12) ^ fold (w1, 8) ^ fold (w2, 4) ^ fold (w3, 0);
    }

    for (; size > 0; --size, ++p)
        crc = (crc >> 8) ^ tables[0][(crc ^ *p) & 0xFFu];

    return ~crc;
}
} // namespace Crc32
