#include "render/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps what it is given, and fails from the write that would pass
// failAfter frames.
class RecordingWriter : public juce::AudioFormatWriter
{
public:
    explicit RecordingWriter (juce::int64 failAfterFrames)
        : juce::AudioFormatWriter (nullptr, "test", 48000.0, 2, 32)
        , failAfter (failAfterFrames)
    {
        usesFloatingPointData = true;
    }

    bool write (const int** data, int numSamples) override
    {
        if (static_cast<juce::int64> (left.size()) + numSamples > failAfter)
            return false;
        for (int i = 0; i < numSamples; ++i)
        {
            left.push_back (reinterpret_cast<const float*> (data[0])[i]);
            right.push_back (reinterpret_cast<const float*> (data[1])[i]);
        }
        return true;
    }

    std::vector<float> left, right;
    juce::int64 failAfter;
};

// Sends `total` frames numbered 0, 1, 2... (right: negated) in blocks of
// varying size; false as soon as the writer refuses.
bool sendNumberedFrames (BackgroundWriter& writer, int total)
{
    int sent = 0;
    for (int block = 0; sent < total; ++block)
    {
        const int n = std::min (total - sent, 1 + (block * 37) % 700);
        juce::AudioBuffer<float> audio (2, n);
        for (int i = 0; i < n; ++i)
        {
            audio.setSample (0, i, static_cast<float> (sent + i));
            audio.setSample (1, i, -static_cast<float> (sent + i));
        }
        if (!writer.write (audio))
            return false;
        sent += n;
    }
    return true;
}
} // namespace

TEST (BackgroundWriter, EveryFrameArrivesInOrderAcrossChunks)
{
    for (const int total : {0, 1, 999, 1000, 1001, 25'000})
    {
        RecordingWriter target (1 << 30);
        {
            BackgroundWriter writer (target, 2, 1000);
            ASSERT_TRUE (sendNumberedFrames (writer, total));
            ASSERT_TRUE (writer.finish());
        }
        ASSERT_EQ (target.left.size(), static_cast<size_t> (total));
        for (int i = 0; i < total; ++i)
        {
            ASSERT_EQ (target.left[static_cast<size_t> (i)], static_cast<float> (i)) << total;
            ASSERT_EQ (target.right[static_cast<size_t> (i)], -static_cast<float> (i)) << total;
        }
    }
}

// A full disk: the failure reaches the renderer (which stops) or at the
// latest the final call, never lost.
TEST (BackgroundWriter, AFailedWriteIsReportedAndStopsWriting)
{
    for (const int failAfter : {0, 500, 1000, 4500, 19'999})
    {
        RecordingWriter target (failAfter);
        BackgroundWriter writer (target, 2, 1000);
        const bool sentAll = sendNumberedFrames (writer, 20'000);
        EXPECT_FALSE (writer.finish()) << failAfter;
        EXPECT_LE (target.left.size(), static_cast<size_t> (failAfter));
        if (failAfter < 3000)
        {
            EXPECT_FALSE (sentAll) << "three chunks in, an early failure must have stopped the sender";
        }
    }
}
