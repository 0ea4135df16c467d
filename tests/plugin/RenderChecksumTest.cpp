// Golden renders: the processor's output for a table of representative
// settings, reduced to a checksum of every sample's bits. A faster engine must
// reproduce them exactly; a change that alters the sound on purpose updates
// the table (the failure message prints the new checksum).
//
// With OSTINEL_RENDER_REFERENCE_DIR set, each case also writes its render
// there when no file of its name exists, and otherwise reports the largest
// difference from that file in dBFS: a way to compare two builds sample by
// sample when a checksum differs.

#include "plugin/OstinelProcessor.h"
#include "support/FixtureLibraryEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// 50 ms at 96 kHz: shorter than a clap at any pitch, so voices also end.
constexpr int recordingFrames = 4800;

// Material that differs between recordings, channels and frames, so that
// every interpolation weight and every path shows in the output.
float material (int key, int channel, int frame)
{
    const auto f = static_cast<float> (frame);
    return 0.4f * std::sin (0.013f * f * static_cast<float> (channel + 1) + static_cast<float> (key % 89)) *
           (1.0f - f / static_cast<float> (recordingFrames));
}

const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (recordingFrames, material));

struct Setting
{
    const char* id;
    float value;
};

struct Case
{
    const char* name;
    double sampleRate;
    int blockSize;
    int channels;
    int notes[4]; // played in turn; -1 ends the list
    int blocksBetweenNotes;
    std::vector<Setting> settings;
    std::uint64_t checksum;
};

// FNV-1a over the bit patterns of every sample, channel by channel.
std::uint64_t checksumOf (const std::vector<float>& samples)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const float s : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, sizeof bits);
        for (int b = 0; b < 4; ++b)
        {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// A quarter of a second (plus a tail) of the case's notes, interleaved by frame.
std::vector<float> render (const Case& c)
{
    OstinelProcessor processor;
    processor.setRandomSeed (1234);
    processor.getSampleManager().loadAll (0);

    for (const auto& s : c.settings)
    {
        auto* p = processor.getParameterTree().getParameter (s.id);
        p->setValueNotifyingHost (p->convertTo0to1 (s.value));
    }

    processor.setPlayConfigDetails (0, c.channels, c.sampleRate, c.blockSize);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    const int totalFrames = static_cast<int> (c.sampleRate * 0.4);
    std::vector<float> out;
    out.reserve (static_cast<size_t> (totalFrames * c.channels));

    int noteIndex = 0;
    juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
    for (int block = 0; block * c.blockSize < totalFrames; ++block)
    {
        juce::MidiBuffer midi;
        const bool inPlayingTime = block * c.blockSize < static_cast<int> (c.sampleRate * 0.25);
        if (inPlayingTime && block % c.blocksBetweenNotes == 0)
        {
            if (noteIndex == 4 || c.notes[noteIndex] < 0)
                noteIndex = 0;
            // Notes fall inside the block, at an offset that changes.
            midi.addEvent (
                juce::MidiMessage::noteOn (1, c.notes[noteIndex++], static_cast<juce::uint8> (70 + block % 50)),
                (block * 37) % c.blockSize);
        }

        buffer.clear();
        processor.processBlock (buffer, midi);
        for (int i = 0; i < c.blockSize; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                out.push_back (buffer.getSample (ch, i));
    }
    return out;
}

// The largest difference from a reference render in dBFS (-inf when equal).
void compareWithReference (const Case& c, const std::vector<float>& out)
{
    const char* dir = std::getenv ("OSTINEL_RENDER_REFERENCE_DIR");
    if (dir == nullptr)
        return;

    const auto file = juce::File (dir).getChildFile (juce::String (c.name) + ".f32");
    if (!file.existsAsFile())
    {
        file.replaceWithData (out.data(), out.size() * sizeof (float));
        return;
    }

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_EQ (data.getSize(), out.size() * sizeof (float)) << c.name;
    const auto* reference = static_cast<const float*> (data.getData());

    float worst = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max (worst, std::abs (out[i] - reference[i]));
    const float db = worst > 0.0f ? 20.0f * std::log10 (worst) : -std::numeric_limits<float>::infinity();
    std::cout << c.name << ": largest difference from the reference " << db << " dBFS\n";
    EXPECT_LE (db, -120.0f) << c.name;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        // Every Director busy: a note every block, 8 clappers, full echo, no decay.
        {"worstCase128",
         48000.0,
         128,
         2,
         {60, -1},
         1,
         {{"clappers", 8}, {"echo_level", 1}, {"decay", 1}},
         0x3c03850c7eec520dull},
        {"worstCase512",
         48000.0,
         512,
         2,
         {60, -1},
         1,
         {{"clappers", 8}, {"echo_level", 1}, {"decay", 1}},
         0xb0f6089df817a881ull},
        {"oneClapperNoEcho", 48000.0, 256, 2, {60, -1}, 8, {{"clappers", 1}, {"echo_level", 0}}, 0x379094cf6f18c6e0ull},
        {"defaultsAllTypes", 48000.0, 256, 2, {60, 62, 64, 65}, 4, {}, 0x1a95d2bb70723485ull},
        {"echoAllTypes",
         48000.0,
         256,
         2,
         {60, 62, 64, 65},
         3,
         {{"echo_level", 1}, {"decay", 0.3f}},
         0x1bb9097c8d313bb3ull},
        {"pitchAndDecay",
         48000.0,
         256,
         2,
         {60, 65, -1},
         3,
         {{"pitch", 3.37f}, {"decay", 0.2f}, {"echo_level", 0.8f}},
         0x965a07e64e5f04d3ull},
        {"lowPitchNarrow",
         48000.0,
         200,
         2,
         {62, 64, -1},
         4,
         {{"pitch", -5.5f}, {"spread", 0.1f}, {"slop", 1}},
         0x4e03b8bb787ff1e7ull},
        {"rate44100",
         44100.0,
         512,
         2,
         {60, 65, -1},
         2,
         {{"clappers", 5}, {"echo_level", 1}, {"comp", 0.8f}},
         0x25b268b2ceaa58c9ull},
        // Whole steps of one frame; the crowd spread fully and panned hard left.
        {"rate96000WideLeft",
         96000.0,
         256,
         2,
         {60, 62, 65, -1},
         4,
         {{"spread", 1}, {"pan", -1}, {"echo_level", 1}},
         0xe2efb747168cce5eull},
        {"mono",
         48000.0,
         256,
         1,
         {64, 65, -1},
         3,
         {{"clappers", 3}, {"echo_level", 1}, {"close_mic_balance", 0}},
         0x46a0207c7c2d3ba7ull},
    };
    return table;
}
} // namespace

TEST (RenderChecksum, RendersMatchTheGoldenChecksums)
{
    for (const auto& c : cases())
    {
        const auto out = render (c);
        EXPECT_EQ (checksumOf (out), c.checksum) << c.name << ": 0x" << std::hex << checksumOf (out);
        compareWithReference (c, out);
    }
}
