// The Standalone's host between a device and the processor, driven by a
// device of the test's own that looks like the JACK device: JACK's MIDI
// events sound at their frames, keyboard notes in the next block, a block
// longer than announced is played in announced pieces, and none of it
// allocates on the audio thread.

#include "formats/standalone/StandaloneHost.h"
#include "formats/standalone/JackAudioDevice.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"
#include "support/AllocationCounter.h"
#include "support/FixtureLibraryEnvironment.h"
#include "support/Onsets.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ostinel::standalone;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

float click (int, int, int frame) { return frame < 48 ? 0.8f : 0.0f; }
const auto* const environment = ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (480, click));

// Plays whatever the test hands it as this block's JACK MIDI and transport;
// the test calls the callback itself, as a server's thread would.
class TestDevice : public JackAudioDevice
{
public:
    TestDevice()
        : JackAudioDevice ("Test", "Test")
    {
        midi.ensureSize (4096);
    }

    juce::MidiBuffer midi;
    JackTransportState transport;
    juce::AudioIODeviceCallback* callback = nullptr;

    const juce::MidiBuffer& midiForBlock() const noexcept override { return midi; }
    JackTransportState transportForBlock() const noexcept override { return transport; }
    juce::String connectionProblem() const override { return {}; }

    juce::StringArray getOutputChannelNames() override { return {"out_1", "out_2"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {sampleRate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {blockSize}; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback* c) override
    {
        callback = c;
        c->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        if (auto* c = std::exchange (callback, nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
};

class TestDeviceType : public juce::AudioIODeviceType
{
public:
    explicit TestDeviceType (TestDevice*& made)
        : juce::AudioIODeviceType ("Test")
        , device (made)
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool input) const override
    {
        return input ? juce::StringArray() : juce::StringArray ("Test");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        return device = new TestDevice(); // the device manager owns it
    }

private:
    TestDevice*& device;
};

struct Rig
{
    Rig()
        : host ([] { return std::make_unique<OstinelProcessor>(); }, settings)
    {
        auto& processor = dynamic_cast<OstinelProcessor&> (host.getProcessor());
        processor.getSampleManager().loadAll (0);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() == ParamIDs::clappers)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (1.0f));
        host.getDeviceManager().addAudioDeviceType (std::make_unique<TestDeviceType> (device));
        host.getDeviceManager().setCurrentAudioDeviceType ("Test", true);
    }

    // One callback of the given length; the outputs are kept.
    void play (int numSamples)
    {
        std::vector<float> l (static_cast<size_t> (numSamples)), r (l.size());
        float* outputs[] = {l.data(), r.data()};
        device->callback->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2, numSamples, {});
        left.insert (left.end(), l.begin(), l.end());
        right.insert (right.end(), r.begin(), r.end());
    }

    std::vector<int> onsets() const { return onsetsOf (left.data(), right.data(), static_cast<int> (left.size())); }

    juce::PropertySet settings;
    StandaloneHost host;
    TestDevice* device = nullptr;
    std::vector<float> left, right;
};
} // namespace

TEST (StandaloneHost, JackMidiSoundsAtItsFramesAndKeyboardNotesInTheNextBlock)
{
    Rig rig;
    ASSERT_NE (rig.device, nullptr);
    ASSERT_NE (rig.device->callback, nullptr);

    // A note at each of these frames of a block, blocks 0.25 s apart.
    const std::vector<int> frames{0, 17, 100, 255};
    std::vector<int> expected;
    for (const int frame : frames)
    {
        rig.device->midi.clear();
        rig.device->midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (110)), frame);
        expected.push_back (static_cast<int> (rig.left.size()) + frame);
        rig.play (blockSize);
        rig.device->midi.clear();
        for (int i = 0; i < 46; ++i)
            rig.play (blockSize);
    }
    // A keyboard note is heard at the start of the next block.
    rig.host.playNote (62, 100);
    expected.push_back (static_cast<int> (rig.left.size()));
    for (int i = 0; i < 47; ++i)
        rig.play (blockSize);

    EXPECT_EQ (rig.onsets(), expected);
}

TEST (StandaloneHost, ABlockLongerThanAnnouncedIsPlayedInAnnouncedPiecesWithItsMidiInPlace)
{
    Rig rig;
    rig.device->midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (110)), 3 * blockSize + 40);
    rig.play (4 * blockSize);
    rig.device->midi.clear();
    rig.play (20 * blockSize);
    EXPECT_EQ (rig.onsets(), std::vector<int>{3 * blockSize + 40});
}

TEST (StandaloneHost, ItsAudioCallbackAllocatesNothing)
{
    if (!AllocationCounter::available)
        GTEST_SKIP() << "the sanitizer's allocator cannot be counted";
    Rig rig;
    rig.host.getTransport().setPlaying (true);
    std::vector<float> l (blockSize * 2), r (l.size());
    float* outputs[] = {l.data(), r.data()};
    // Warm up: the first blocks may set up what a steady run reuses (the
    // device manager grows its scratch buffer once for the longest block).
    for (int i = 0; i < 50; ++i)
        rig.device->callback->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2,
                                                                i % 7 == 0 ? 2 * blockSize : blockSize, {});

    rig.device->midi.addEvent (juce::MidiMessage::noteOn (1, 64, static_cast<juce::uint8> (90)), 10);
    rig.host.playNote (60, 100);
    AllocationCounter::Counts counts;
    {
        AllocationCounter::Scope scope;
        for (int i = 0; i < 400; ++i)
            rig.device->callback->audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 2,
                                                                    i % 7 == 0 ? 2 * blockSize : blockSize, {});
        counts = scope.counts();
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
}
