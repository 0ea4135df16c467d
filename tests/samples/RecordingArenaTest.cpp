#include "samples/RecordingArena.h"

#include <gtest/gtest.h>

#include <cstdint>

// Buffers of many shapes, spread over several blocks and including one larger
// than a block, each keep their own samples: none overlaps another.
TEST (RecordingArena, BuffersAreSeparateAndKeepTheirSamples)
{
    RecordingArena arena;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> buffers;

    constexpr int blockFrames = static_cast<int> (RecordingArena::blockBytes / sizeof (float));
    const std::pair<int, int> shapes[]{
        {1, 0}, {1, 1}, {2, 5}, {1, 1000}, {2, 48003}, {2, blockFrames / 3}, {1, blockFrames + 17}, {2, 3},
    };

    for (const auto& [channels, frames] : shapes)
    {
        auto buffer = arena.makeBuffer (channels, frames);
        ASSERT_NE (buffer, nullptr);
        ASSERT_EQ (buffer->getNumChannels(), channels);
        ASSERT_EQ (buffer->getNumSamples(), frames);
        buffers.push_back (std::move (buffer));
    }

    // The first and last sample of every channel are enough to show overlap
    // and keep the test from touching hundreds of megabytes.
    const auto mark = [] (size_t b, int ch, int end)
    { return static_cast<float> (b * 10 + static_cast<size_t> (ch) * 2 + static_cast<size_t> (end)); };
    for (size_t b = 0; b < buffers.size(); ++b)
        for (int ch = 0; ch < buffers[b]->getNumChannels(); ++ch)
            if (const int n = buffers[b]->getNumSamples(); n > 0)
            {
                buffers[b]->setSample (ch, 0, mark (b, ch, 0));
                if (n > 1)
                    buffers[b]->setSample (ch, n - 1, mark (b, ch, 1));
            }

    for (size_t b = 0; b < buffers.size(); ++b)
        for (int ch = 0; ch < buffers[b]->getNumChannels(); ++ch)
        {
            const auto* samples = buffers[b]->getReadPointer (ch);
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (samples) % 64, 0u) << b;
            if (const int n = buffers[b]->getNumSamples(); n > 0)
            {
                EXPECT_EQ (samples[0], mark (b, ch, 0)) << b;
                if (n > 1)
                {
                    EXPECT_EQ (samples[n - 1], mark (b, ch, 1)) << b;
                }
            }
        }

    // The large buffer has a block of its own; the others share blocks.
    EXPECT_GE (arena.getReservedBytes(), 2 * RecordingArena::blockBytes + sizeof (float) * 17);
    EXPECT_LE (arena.getReservedBytes(), 4 * RecordingArena::blockBytes);
}

TEST (RecordingArena, RefusesShapesItCannotHold)
{
    RecordingArena arena;
    for (const auto& [channels, frames] : {std::pair{0, 10}, {-1, 10}, {RecordingArena::maxChannels + 1, 10}, {1, -1}})
        EXPECT_EQ (arena.makeBuffer (channels, frames), nullptr) << channels << " x " << frames;
    EXPECT_EQ (arena.getReservedBytes(), 0u);
}
