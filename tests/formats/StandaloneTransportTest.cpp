// The Standalone's transport as the processor's play head: played, the
// default pattern claps on its steps at the chosen tempo (sample-accurate,
// the same sequencer path a host drives); stopped, it is silent and starts
// again from the first bar; a rolling JACK transport that another program
// leads takes over tempo and place while following is on.

#include "formats/standalone/StandaloneTransport.h"
#include "ground/ParameterIDs.h"
#include "plugin/OstinelProcessor.h"
#include "support/FixtureLibraryEnvironment.h"
#include "support/Onsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
using ostinel::standalone::JackTransportState;
using ostinel::standalone::StandaloneTransport;

// At 48 kHz a 256-frame block lasts about 5.3 ms; render always plays whole blocks.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Short loud clicks, so each onset is plain.
float click (int, int, int frame) { return frame < 48 ? 0.8f : 0.0f; }
// Registers the click sample library once for every test in this file.
const auto* const environment = ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (480, click));

// The processor with one clapper, played through the transport as the
// Standalone's host plays it: a play head read once per block.
struct Rig
{
    Rig()
    {
        // Loads the samples and sets the clappers parameter to 1, so every clap in the output
        // comes from one voice.
        processor.getSampleManager().loadAll (0);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() == ParamIDs::clappers)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (1.0f));
        // No inputs and two outputs; the processor is prepared before any processBlock call.
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setPlayHead (&transport);
    }
    // Members are destroyed in reverse order, transport before processor, so the play head is
    // cleared first and the processor never points at a destroyed transport.
    ~Rig() { processor.setPlayHead (nullptr); }

    std::vector<float> left, right;

    void render (double seconds, const JackTransportState* jack = nullptr)
    {
        // Runs are rounded up to whole blocks: 1.5 s is 72000 samples, or 281.25 blocks, so 282
        // blocks (72192 samples) are rendered, within the onset tolerances.
        const int total = static_cast<int> (seconds * sampleRate);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        // A copy of the JACK state is advanced from block to block, leaving the caller's state
        // unchanged.
        std::optional<JackTransportState> jackNow;
        if (jack != nullptr)
            jackNow = *jack;
        for (int done = 0; done < total; done += blockSize)
        {
            block.clear();
            // beginBlock comes before processBlock, so the play head reports this block's tempo
            // and position.
            transport.beginBlock (blockSize, sampleRate, jackNow ? &*jackNow : nullptr);
            processor.processBlock (block, midi);
            for (int i = 0; i < blockSize; ++i)
            {
                left.push_back (block.getSample (0, i));
                right.push_back (block.getSample (1, i));
            }
            if (jackNow)
            {
                // At 140 bpm each block advances 256 × 140 / (60 × 48000) ≈ 0.0124 quarter notes,
                // as a rolling JACK transport would.
                jackNow->ppqPosition += blockSize * jackNow->bpm / (60.0 * sampleRate);
                jackNow->frame += blockSize;
            }
        }
    }

    std::vector<int> onsets() const { return onsetsOf (left.data(), right.data(), static_cast<int> (left.size())); }

    OstinelProcessor processor;
    StandaloneTransport transport;
};

// The default pattern claps on the second and fourth beat of each 4/4 bar.
std::vector<double> backbeatsIn (double seconds, double bpm, double startQuarterNotes = 0.0)
{
    std::vector<double> times;
    for (int beat = 0; beat < 64; ++beat)
    {
        // Odd zero-based beats are the second and fourth of each bar; t = (beat − start) × 60 /
        // bpm, e.g. beat 1 at 120 bpm is 0.5 s.
        if (beat % 2 == 0)
            continue;
        const double t = (beat - startQuarterNotes) * 60.0 / bpm;
        // Claps within 0.05 s of the end of the run are not expected.
        if (t >= 0.0 && t < seconds - 0.05)
            times.push_back (t);
    }
    return times;
}

void expectOnsetsAt (const std::vector<int>& onsets, const std::vector<double>& seconds, const char* what)
{
    // ASSERT stops before the index loop when the counts differ; each clap must then fall within 1
    // ms (48 samples) of its time.
    ASSERT_EQ (onsets.size(), seconds.size()) << what;
    for (size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR (onsets[i] / sampleRate, seconds[i], 0.001) << what << ": clap " << i;
}
} // namespace

TEST (StandaloneTransport, PlayedTheDefaultPatternClapsOnItsStepsAtTheChosenTempo)
{
    // At 97 and 174 bpm the beats do not line up with block boundaries, so the claps must land
    // inside blocks.
    for (const double bpm : {120.0, 97.0, 174.0})
    {
        Rig rig;
        rig.transport.setTempo (bpm);
        rig.transport.setPlaying (true);
        rig.render (5.0);
        expectOnsetsAt (rig.onsets(), backbeatsIn (5.0, bpm), ("at " + std::to_string (bpm) + " bpm").c_str());
    }
}

TEST (StandaloneTransport, StoppedItIsSilentAndPlayedAgainItStartsFromTheFirstBar)
{
    Rig rig;
    rig.render (1.5);
    EXPECT_TRUE (rig.onsets().empty()) << "not started";

    rig.transport.setPlaying (true);
    rig.render (0.8); // one clap, on the second beat
    rig.transport.setPlaying (false);
    rig.render (1.0);
    rig.transport.setPlaying (true);
    rig.render (1.0);
    // The second start comes after 1.5 + 0.8 + 1.0 s; restart is a block-aligned sample near
    // there, and the 0.01 s tolerance covers the rounding. At 120 bpm each start's first clap is
    // on beat 2, 0.5 s in.
    const int restart = static_cast<int> (3.3 * sampleRate) / blockSize * blockSize + blockSize;
    const auto onsets = rig.onsets();
    ASSERT_EQ (onsets.size(), 2u);
    EXPECT_NEAR ((onsets[0] - 1.5 * sampleRate) / sampleRate, 0.5, 0.01);
    EXPECT_NEAR ((onsets[1] - restart) / sampleRate, 0.5, 0.01) << "the second start is at bar 1 again";
}

TEST (StandaloneTransport, ARollingJackTransportLedElsewhereTakesOverWhileFollowed)
{
    JackTransportState jack;
    jack.rolling = true;
    jack.hasMusicalTime = true;
    jack.bpm = 140.0;
    jack.ppqPosition = 0.0;

    struct Case
    {
        const char* name;
        bool follow;
        bool musicalTime;
        double expectedBpm;
    };
    // Only when JACK is followed and reports musical time does its 140 bpm replace the transport's
    // own 90.
    for (const auto& c : {Case{"followed", true, true, 140.0}, Case{"not followed", false, true, 90.0},
                          Case{"no timebase master", true, false, 90.0}})
    {
        Rig rig;
        rig.transport.setTempo (90.0);
        rig.transport.setPlaying (true);
        rig.transport.setFollowingJack (c.follow);
        auto state = jack;
        state.hasMusicalTime = c.musicalTime;
        rig.render (4.0, &state);
        expectOnsetsAt (rig.onsets(), backbeatsIn (4.0, c.expectedBpm), c.name);
        EXPECT_EQ (rig.transport.isLedByJack(), c.follow && c.musicalTime) << c.name;
    }
}

TEST (StandaloneTransport, KeepsOnlyTempiAndSignaturesTheSequencerCanCount)
{
    StandaloneTransport transport;
    transport.setTempo (1000.0);
    // Tempi outside minTempo to maxTempo are clamped, and a NaN leaves the tempo at maxTempo.
    EXPECT_EQ (transport.getTempo(), StandaloneTransport::maxTempo);
    transport.setTempo (std::nan (""));
    EXPECT_EQ (transport.getTempo(), StandaloneTransport::maxTempo);
    transport.setTempo (1.0);
    EXPECT_EQ (transport.getTempo(), StandaloneTransport::minTempo);

    // 6/8 is accepted, and each of the following pairs is rejected, leaving 6/8 in place.
    transport.setTimeSignature (6, 8);
    for (const auto& bad : {std::pair{0, 4}, std::pair{4, 3}, std::pair{4, 0}, std::pair{33, 4}, std::pair{4, 64}})
        transport.setTimeSignature (bad.first, bad.second);
    EXPECT_EQ (transport.getNumerator(), 6);
    EXPECT_EQ (transport.getDenominator(), 8);
}
