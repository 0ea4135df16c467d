#include "samples/Crc32.h"

#include <zlib.h>

namespace Crc32
{
std::uint32_t update (std::uint32_t crc, const void* data, size_t size) noexcept
{
    // crc32_z takes any size_t length (crc32 takes only an unsigned int).
    return static_cast<std::uint32_t> (crc32_z (crc, static_cast<const Bytef*> (data), size));
}
} // namespace Crc32
