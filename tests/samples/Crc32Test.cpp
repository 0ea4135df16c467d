#include "samples/Crc32.h"

#include <gtest/gtest.h>

#include <string>

// The standard check value, and the same result whatever the pieces: the
// eight-byte steps and the byte tail must agree at every length.
TEST (Crc32, CheckValueAndPiecesOfAnyLength)
{
    EXPECT_EQ (Crc32::of ("123456789", 9), 0xCBF43926u);
    EXPECT_EQ (Crc32::of ("", 0), 0u);

    std::string text;
    for (int i = 0; i < 100; ++i)
        text += static_cast<char> (i * 37 + 11);

    // One byte at a time is the plain table algorithm the long steps must match.
    std::uint32_t byteByByte = 0;
    for (const char c : text)
        byteByByte = Crc32::update (byteByByte, &c, 1);
    EXPECT_EQ (Crc32::of (text.data(), text.size()), byteByByte);

    for (size_t split = 0; split <= text.size(); split += 7)
        EXPECT_EQ (Crc32::update (Crc32::of (text.data(), split), text.data() + split, text.size() - split), byteByByte)
            << split;
}
