#include "ReliabilityRig.h"

#include "ground/ClapNotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <thread>
#include <vector>

using namespace reliability;

namespace
{
// Threads of this process whose name starts with `prefix` (Linux truncates
// thread names to 15 characters).
int threadsNamed (const juce::String& prefix)
{
    int count = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().startsWith (prefix))
            ++count;
    return count;
}

int threadCount() { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); }

// The framework detaches its threads and counts one as stopped just before it
// leaves its entry function, so the system may list it a moment longer (long
// enough to see under the sanitizers). Gives the condition up to 5 s to hold.
template <typename Condition>
bool settles (Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

// The recording value of the fixture library and its length: 10 ms at 96 kHz.
constexpr float recordingValue = 0.25f;
constexpr int recordingFrames = 960;

// Output samples that a single clap of the fixture lasts: from the first to
// the last sample above a small fraction of the peak.
int clapLength (const juce::AudioBuffer<float>& out)
{
    const float threshold = 0.01f * peakOf (out);
    int first = -1, last = -1;
    for (int i = 0; i < out.getNumSamples(); ++i)
        if (std::abs (out.getSample (0, i)) > threshold)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    return first < 0 ? 0 : last - first + 1;
}

// One clapper exactly on the note, no echo and a neutral master chain, so a
// note plays one fixture recording at the speed the sample rate sets.
void makePlainClaps (OstinelProcessor& p)
{
    setPlain (p, "clappers", 1.0f);
    setPlain (p, "slop", 0.0f);
    setPlain (p, "comp", 0.0f);
    setPlain (p, "auto_rhythm", 0.0f);
}

juce::AudioBuffer<float> renderOneClap (OstinelProcessor& p, double rate, int blockSize)
{
    const int total = static_cast<int> (rate * 0.05); // 50 ms, well past the 10 ms recording
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (127)), 0);
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    return out;
}

// Renders a fixed set of notes at `rate` in host blocks whose lengths cycle
// through `blockSizes`, after announcing `prepared` as the largest. With
// `transport`, the host plays and the auto-rhythm claps along.
juce::AudioBuffer<float> renderNotes (double rate, int prepared, const std::vector<int>& blockSizes, int channels,
                                      int total, bool transport = false)
{
    OstinelProcessor p;
    RunningTransport playHead (rate);
    if (transport)
        p.setPlayHead (&playHead);
    else
        setPlain (p, "auto_rhythm", 0.0f);
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (p.setBusesLayout (mono));
    }
    p.prepareToPlay (rate, prepared);

    // The same notes at the same sample positions whatever the blocks.
    // All events of a block are taken before it renders, and restarting a
    // Director cuts its voices at the block start: so that the block size
    // cannot matter, a Director is restarted only after its crowd has
    // finished (its humanised delays included: eight notes take 240 ms)
    // and a block never holds more than eight notes. (The pitch wheel is
    // left out: the master EQ follows it once per block.)
    juce::Random random (3);
    juce::MidiBuffer all;
    const int spacing = std::max (static_cast<int> (rate * 0.03), 8192 / 7);
    for (int pos = 0; pos < total; pos += spacing)
    {
        all.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), noteForClapType (random.nextInt (4)),
                                                 static_cast<juce::uint8> (1 + random.nextInt (127))),
                      pos + random.nextInt (spacing / 4));
    }

    p.setRandomSeed (1);
    const int longest = *std::max_element (blockSizes.begin(), blockSizes.end());
    juce::AudioBuffer<float> out (channels, total);
    juce::AudioBuffer<float> block (channels, longest);
    for (int start = 0, b = 0; start < total; ++b)
    {
        const int n = std::min (blockSizes[static_cast<size_t> (b) % blockSizes.size()], total - start);
        block.setSize (channels, n, false, false, true);
        juce::MidiBuffer midi;
        midi.addEvents (all, start, n, -start);
        p.processBlock (block, midi);
        playHead.advance (n);
        for (int ch = 0; ch < channels; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
        start += n;
    }
    p.setPlayHead (nullptr);
    return out;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int length)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

class Lifecycle : public ::testing::Test
{
protected:
    ScopedFixtureLibrary library{recordingFrames, recordingValue};
};
} // namespace

// Instances come and go as hosts open, duplicate and close tracks: each one
// must take its loading thread with it, and the last one the shared library.
TEST_F (Lifecycle, ManyInstancesLeaveNoThreadAndNoLibraryBehind)
{
    {
        // Warm-up: the framework's own threads (timers) start once per process.
        OstinelProcessor p;
        p.prepareToPlay (44100.0, 512);
        waitForLibrary (p.getSampleManager());
    }
    const int baseline = threadCount();

    struct Case
    {
        const char* name;
        bool libraryAlreadyLoaded; // else every round starts loading again
        int alive;                 // instances alive at the same time
    };
    const Case cases[]{
        {"library loaded", true, 1}, {"loading, one at a time", false, 1}, {"loading, three at a time", false, 3}};

    std::mt19937 random (7);
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::SharedResourcePointer<SampleManager>> holder;
        if (c.libraryAlreadyLoaded)
        {
            holder = std::make_unique<juce::SharedResourcePointer<SampleManager>>();
            OstinelProcessor p;
            p.prepareToPlay (48000.0, 256);
            ASSERT_EQ (waitForLibrary (p.getSampleManager()), SampleManager::loaded);
        }

        for (int round = 0; round < 12; ++round)
        {
            std::vector<std::unique_ptr<OstinelProcessor>> instances;
            for (int i = 0; i < c.alive; ++i)
            {
                instances.push_back (std::make_unique<OstinelProcessor>());
                instances.back()->prepareToPlay (44100.0, 512);
            }

            // Gone during the thread's pause, during decoding or after it.
            std::this_thread::sleep_for (std::chrono::milliseconds (random() % 160));
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (auto& p : instances)
                p->processBlock (buffer, midi);

            std::shuffle (instances.begin(), instances.end(), random);
            instances.clear();

            EXPECT_TRUE (settles ([] { return threadsNamed ("KV-7 Init") == 0; })) << c.name << ", round " << round;
        }

        // Threads that were running before may have ended meanwhile; none may be added.
        EXPECT_TRUE (settles ([&] { return threadCount() <= baseline; }))
            << c.name << ": " << threadCount() << " threads, " << baseline << " before";
        holder.reset();

        // The last instance destroyed the library: a new holder creates a
        // fresh one that has not loaded anything.
        const juce::SharedResourcePointer<SampleManager> fresh;
        EXPECT_EQ (fresh.getReferenceCount(), 1) << c.name;
        EXPECT_EQ (fresh->getState(), SampleManager::notLoaded) << c.name;
    }
}

// A loading run cannot be interrupted: closing the instance that started it
// waits until the library is complete, however long decoding takes, instead
// of abandoning (or killing) the thread halfway.
TEST_F (Lifecycle, ClosingAnInstanceWaitsForItsLoadToFinish)
{
    HeldLoad slow;

    const juce::SharedResourcePointer<SampleManager> shared;
    shared->addListener (&slow);

    auto p = std::make_unique<OstinelProcessor>();
    p->prepareToPlay (48000.0, 512);
    ASSERT_EQ (slow.started.get_future().wait_for (std::chrono::seconds (20)), std::future_status::ready);

    auto closing = std::async (std::launch::async, [&p] { p.reset(); });
    EXPECT_EQ (closing.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout)
        << "the instance went away while its loading thread was still decoding";

    slow.release.set_value();
    closing.get();
    shared->removeListener (&slow);
    EXPECT_EQ (shared->getState(), SampleManager::loaded);
    EXPECT_EQ (threadsNamed ("KV-7 Init"), 0);
}

// Hosts release and re-prepare a plug-in when the sample rate or block size
// changes, often at once: loading must still happen and the claps must play at
// the speed of the new rate.
TEST_F (Lifecycle, ReleaseThenPrepareAtAnotherRateKeepsPlaying)
{
    OstinelProcessor p;
    makePlainClaps (p);

    p.prepareToPlay (44100.0, 512);
    p.releaseResources();
    p.prepareToPlay (96000.0, 128);
    ASSERT_EQ (waitForLibrary (p.getSampleManager(), 20.0), SampleManager::loaded)
        << "a release and prepare during the loading thread's pause left the library unloaded";

    const auto at96k = renderOneClap (p, 96000.0, 128);
    EXPECT_NEAR (clapLength (at96k), recordingFrames, 3);

    p.releaseResources();
    p.prepareToPlay (22050.0, 1024);
    const auto at22k = renderOneClap (p, 22050.0, 1024);
    EXPECT_NEAR (clapLength (at22k), recordingFrames * 22050.0 / 96000.0, 3);
    EXPECT_NEAR (peakOf (at22k), peakOf (at96k), 0.05f * peakOf (at96k));
}

// The engine must not depend on how the host slices time: the same notes
// rendered in blocks of 1 sample and of 8192 samples give the same audio, at
// every common rate, and a mono output gets the mix of both channels.
TEST_F (Lifecycle, BlockSizesRatesAndMonoLayout)
{
    const juce::SharedResourcePointer<SampleManager> shared;
    {
        OstinelProcessor loader;
        loader.prepareToPlay (44100.0, 512);
        ASSERT_EQ (waitForLibrary (*shared), SampleManager::loaded);
    }

    for (const double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        SCOPED_TRACE (rate);
        const int total = static_cast<int> (rate * 0.5);
        const auto big = renderNotes (rate, 8192, {8192}, 2, total);
        const float peak = peakOf (big);
        EXPECT_TRUE (std::isfinite (peak));
        EXPECT_GT (peak, 0.01f);
        EXPECT_LT (peak, 16.0f);

        // Blocks of one sample over the first 300 ms.
        const int shortTotal = static_cast<int> (rate * 0.3);
        const auto tiny = renderNotes (rate, 1, {1}, 2, shortTotal);
        EXPECT_LT (largestDifference (tiny, big, shortTotal), 1.0e-4f * std::max (1.0f, peak))
            << "block size changed the audio";

        // The same with the transport running and the rhythm playing along.
        for (const int blockSize : {1, 8192})
        {
            const float withRhythm = peakOf (renderNotes (rate, blockSize, {blockSize}, 2, shortTotal, true));
            EXPECT_TRUE (std::isfinite (withRhythm)) << blockSize;
            EXPECT_GT (withRhythm, 0.01f) << blockSize;
            EXPECT_LT (withRhythm, 16.0f) << blockSize;
        }
    }

    // Mono: the average of the stereo mix.
    const int total = 24000;
    const auto stereo = renderNotes (48000.0, 480, {480}, 2, total);
    const auto mono = renderNotes (48000.0, 480, {480}, 1, total);
    float worst = 0.0f;
    for (int i = 0; i < total; ++i)
        worst = std::max (
            worst, std::abs (mono.getSample (0, i) - 0.5f * (stereo.getSample (0, i) + stereo.getSample (1, i))));
    EXPECT_GT (peakOf (mono), 0.01f);
    EXPECT_LT (worst, 1.0e-5f);
}

// Hosts send blocks longer than the largest they announced, and lengths that
// change from block to block. Where the buffer is the host's own, all of it
// is rendered, and the audio is the same as in announced-size blocks.
TEST_F (Lifecycle, BlocksLongerThanAnnouncedRenderTheSameAudio)
{
    const juce::SharedResourcePointer<SampleManager> shared;
    {
        OstinelProcessor loader;
        loader.prepareToPlay (48000.0, 512);
        ASSERT_EQ (waitForLibrary (*shared), SampleManager::loaded);
    }

    const int total = 48000;
    const auto announced = renderNotes (48000.0, 512, {512}, 2, total);
    ASSERT_GT (peakOf (announced), 0.01f);

    // From one sample to sixteen times the announced size, growing and shrinking.
    const auto varied = renderNotes (48000.0, 512, {8192, 1, 600, 1024, 512, 7, 4096, 513, 2048, 3}, 2, total);
    EXPECT_LT (largestDifference (varied, announced, total), 1.0e-4f * std::max (1.0f, peakOf (announced)));
}

// The VST3 client hands its own scratch buffer, allocated for the announced
// block size, with the host's longer sample count; writing the whole block
// corrupted the host's heap. Only the announced length may be written.
TEST_F (Lifecycle, BlocksLongerThanTheVst3ClientsBufferWriteNothingPastIt)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    OstinelProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (p.wrapperType, juce::AudioProcessor::wrapperType_VST3);

    makePlainClaps (p);
    constexpr int announced = 512;
    p.prepareToPlay (48000.0, announced);
    ASSERT_EQ (waitForLibrary (p.getSampleManager()), SampleManager::loaded);

    // The client's buffer: the announced length, then memory that is not ours.
    constexpr int longest = 16 * announced;
    constexpr float notOurs = 777.0f;
    std::vector<float> left (longest), right (longest);
    float* channels[]{left.data(), right.data()};

    for (const int n : {600, 1024, longest, 1, announced, 513, 4 * announced})
    {
        SCOPED_TRACE (n);
        std::fill (left.begin(), left.end(), notOurs);
        std::fill (right.begin(), right.end(), notOurs);
        juce::AudioBuffer<float> buffer (channels, 2, n);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (127)), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 62, static_cast<juce::uint8> (127)), n - 1);

        p.processBlock (buffer, midi);

        const int written = std::min (n, announced);
        float peak = 0.0f;
        for (const auto* channel : {&left, &right})
        {
            for (int i = 0; i < written; ++i)
            {
                ASSERT_TRUE (std::isfinite ((*channel)[static_cast<size_t> (i)]));
                peak = std::max (peak, std::abs ((*channel)[static_cast<size_t> (i)]));
            }
            for (int i = written; i < longest; ++i)
            {
                ASSERT_EQ ((*channel)[static_cast<size_t> (i)], notOurs) << "written past the client's buffer at " << i;
            }
        }
        if (written >= 64)
        {
            EXPECT_GT (peak, 0.01f) << "the note at the block start was not heard";
        }
    }
}
