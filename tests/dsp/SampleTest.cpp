#include "dsp/Sample.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Renders until the sample stops (or maxBlocks blocks) and returns channel 0
// of everything it wrote, up to and including the last block.
std::vector<float> playOut (Sample& s, int blockSize, int channels = 2, int maxBlocks = 1000)
{
    std::vector<float> out;
    for (int b = 0; b < maxBlocks && s.isPlaying(); ++b)
    {
        const auto block = renderBlock (s, blockSize, channels);
        for (int i = 0; i < blockSize; ++i)
            out.push_back (block.getSample (0, i));
    }
    return out;
}

// The frame after which the output is only zeros.
int soundingLength (const std::vector<float>& v)
{
    for (int i = static_cast<int> (v.size()); --i >= 0;)
        if (v[static_cast<size_t> (i)] != 0.0f)
            return i + 1;
    return 0;
}
} // namespace

TEST (Sample, OutputLengthFollowsTheIncrement)
{
    // Frames 1...10, so every output frame before the end is non-zero; the
    // frame at position n reads the first zero frame.
    const auto recording = makeRecording (1, 10, [] (int, int i) { return static_cast<float> (i + 1); });

    struct Case
    {
        double increment;
        std::vector<float> expected;
    };

    const Case cases[]{
        {1.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}},
        {2.0, {1, 3, 5, 7, 9, 0}},
        {0.5, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.5f, 7, 7.5f, 8, 8.5f, 9, 9.5f, 10, 5, 0}},
    };

    for (const auto& c : cases)
    {
        Sample s;
        s.setBuffer (&recording);
        s.setIncrement (c.increment);
        s.start (0);

        const auto out = playOut (s, 64);
        ASSERT_FALSE (s.isPlaying());
        ASSERT_GE (out.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ (out[i], c.expected[i]) << "increment " << c.increment << ", frame " << i;
        // n + 1 frames at increment 1 (the last one interpolated into the padding).
        EXPECT_LE (soundingLength (out), static_cast<int> (c.expected.size()));
        for (size_t i = c.expected.size(); i < out.size(); ++i)
            EXPECT_EQ (out[i], 0.0f);
    }
}

TEST (Sample, DelayCarriesAcrossBlocks)
{
    const auto recording = makeRecording (1, 200, [] (int, int) { return 1.0f; });
    Sample s;
    s.setBuffer (&recording);
    s.start (100);

    const auto first = renderBlock (s, 64);
    EXPECT_EQ (first.getMagnitude (0, 64), 0.0f);

    const auto second = renderBlock (s, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (second.getSample (0, i), i < 36 ? 0.0f : 1.0f) << i;
}

TEST (Sample, ChannelRulesAndGain)
{
    const auto mono = makeRecording (1, 8, [] (int, int) { return 0.5f; });
    const auto stereo = makeRecording (2, 8, [] (int ch, int) { return ch == 0 ? 1.0f : 0.2f; });

    struct Case
    {
        const juce::AudioBuffer<float>* recording;
        int destinationChannels;
        float left, right; // right ignored for a one-channel destination
    };

    const Case cases[]{
        {&mono, 2, 1.0f, 1.0f},   // mono: identical on both sides
        {&stereo, 2, 2.0f, 0.4f}, // stereo: channel for channel
        {&stereo, 1, 1.2f, 0.0f}, // onto one channel: the average
        {&mono, 1, 1.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        Sample s;
        s.setBuffer (c.recording);
        s.setGain (2.0f);
        s.start (0);
        const auto out = renderBlock (s, 4, c.destinationChannels);
        EXPECT_FLOAT_EQ (out.getSample (0, 3), c.left);
        if (c.destinationChannels > 1)
        {
            EXPECT_FLOAT_EQ (out.getSample (1, 3), c.right);
        }
    }
}

TEST (Sample, RestartsFromTheBeginningAndStaysSilentWithoutARecording)
{
    const auto recording = makeRecording (1, 100, [] (int, int i) { return static_cast<float> (i); });

    Sample s;
    s.start (0); // nothing attached: does not start
    EXPECT_FALSE (s.isPlaying());
    EXPECT_EQ (renderBlock (s, 16).getMagnitude (0, 16), 0.0f);

    s.setBuffer (&recording);
    s.start (0);
    renderBlock (s, 50);
    s.start (2);
    const auto out = renderBlock (s, 5);
    EXPECT_EQ (out.getSample (0, 1), 0.0f);
    EXPECT_EQ (out.getSample (0, 2), 0.0f);
    EXPECT_EQ (out.getSample (0, 4), 2.0f);

    // Detaching a playing sample silences it and it no longer counts as
    // playing (its owner would otherwise stay busy forever).
    s.setBuffer (nullptr);
    EXPECT_FALSE (s.isPlaying());
    EXPECT_EQ (renderBlock (s, 16).getMagnitude (0, 16), 0.0f);

    s.setBuffer (&recording);
    s.start (0);
    s.releaseResources();
    EXPECT_FALSE (s.isPlaying());
}

TEST (Sample, RejectsBuffersWithoutPadding)
{
    juce::AudioBuffer<float> tooShort (1, 1);
    tooShort.setSample (0, 0, 1.0f);
    Sample s;
    s.setBuffer (&tooShort);
    s.start (0);
    EXPECT_FALSE (s.isPlaying());
}
