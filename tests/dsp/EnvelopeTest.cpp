#include "dsp/Envelope.h"
#include "dsp/EngineSettings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// An envelope on a constant 1, so the output is its gain.
struct EnvelopeRig
{
    EnvelopeRig (float sampleRate, float decayTime)
    {
        settings.setSampleRate (sampleRate);
        settings.setDecayTime (decayTime);
        envelope.setSource (&ones);
        envelope.setSettings (&settings);
        envelope.prepareToPlay (512, sampleRate);
    }

    std::vector<float> render (int frames)
    {
        std::vector<float> gains;
        for (int done = 0; done < frames; done += 512)
        {
            const auto b = renderBlock (envelope, std::min (512, frames - done));
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                EXPECT_EQ (b.getSample (0, i), b.getSample (1, i));
                gains.push_back (b.getSample (0, i));
            }
        }
        return gains;
    }

    EngineSettings settings{nullptr};
    FunctionSource ones{[] (int, int) { return 1.0f; }};
    Envelope envelope;
};
} // namespace

TEST (Envelope, LinearDecayAfterTheHold)
{
    // D = 1 s at 48 kHz, shape 0.5: after the delay plus 50 ms the gain falls
    // linearly to 0 over 48000 frames.
    EnvelopeRig rig (48000.0f, 1.0f);
    rig.envelope.start (100);

    const int hold = 100 + 2400;
    const auto g = rig.render (hold + 48000 + 1000);

    for (int i = 0; i < hold; ++i)
        ASSERT_EQ (g[static_cast<size_t> (i)], 1.0f) << i;

    // The phase accumulates in float, so the line drifts by a few frames.
    for (int j : {1, 12000, 24000, 36000, 47000})
        EXPECT_NEAR (g[static_cast<size_t> (hold + j)], 1.0f - static_cast<float> (j) / 48000.0f, 1e-3f) << j;

    const auto firstZero = std::find (g.begin() + hold, g.end(), 0.0f) - g.begin();
    EXPECT_NEAR (static_cast<double> (firstZero - hold), 48000.0, 50.0);
    for (size_t i = static_cast<size_t> (firstZero); i < g.size(); ++i)
        ASSERT_EQ (g[i], 0.0f) << i;
    EXPECT_EQ (rig.envelope.getState(), Envelope::off);
}

TEST (Envelope, ShorterDecaysHoldTheLevelLongerAndDropLate)
{
    // Halfway through the decay the gain is 1 - s, for the shape s the
    // settings derive from the decay time (0.3 D + 0.2 below 1 s).
    const std::pair<float, float> cases[]{{0.1f, 0.23f}, {0.5f, 0.35f}, {2.0f, 0.5f}};

    for (const auto& [decayTime, shape] : cases)
    {
        EnvelopeRig rig (44100.0f, decayTime);
        rig.envelope.start (0);
        const int hold = 2205;
        const int half = static_cast<int> (decayTime * 44100.0f / 2.0f);
        const auto g = rig.render (hold + half + 1);
        EXPECT_NEAR (g.back(), 1.0f - shape, 2e-3f) << decayTime;
    }
}

TEST (Envelope, LongestDecayPassesTheSignalUnchanged)
{
    EnvelopeRig rig (44100.0f, 5.0f);
    rig.envelope.start (0);
    const auto g = rig.render (44100 * 6);
    for (size_t i = 0; i < g.size(); ++i)
        ASSERT_EQ (g[i], 1.0f) << i;
    EXPECT_EQ (rig.envelope.getState(), Envelope::decay);
}

TEST (Envelope, SilentUntilStarted)
{
    EnvelopeRig rig (44100.0f, 1.0f);
    EXPECT_EQ (rig.envelope.getState(), Envelope::off);
    const auto g = rig.render (64);
    for (float v : g)
        EXPECT_EQ (v, 0.0f);
}
