#include "dsp/VoicePool.h"
#include "dsp/EngineSettings.h"
#include "support/FixtureRecordings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct PoolRig
{
    explicit PoolRig (double sampleRate = 44100.0, int blockSize = 256)
    {
        settings.setSampleRate (static_cast<float> (sampleRate));
        settings.update();
        pool.prepareToPlay (blockSize, sampleRate);
    }

    EngineSettings settings{&FixtureRecordings::shared()};
    VoicePool pool{&settings};
};
} // namespace

TEST (VoicePool, TriggersRotateFromDirectorOne)
{
    PoolRig rig;
    std::vector<int> order;
    for (int t = 0; t < 9; ++t)
    {
        rig.pool.trigger (0, 100, t);
        order.push_back (rig.pool.getRotationIndex());
    }
    EXPECT_EQ (order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ (rig.pool.getDirector (1).getTriggerCount(), 2);
    EXPECT_EQ (rig.pool.getDirector (1).getLastTrigger().sampleOffset, 8);
}

TEST (VoicePool, CompressionSettings)
{
    // "comp" at 0 from the start: no threshold change, no makeup, no compressor.
    {
        PoolRig rig;
        rig.settings.setCompression (0.0f);
        renderBlock (rig.pool, 256);
        EXPECT_EQ (rig.pool.getMakeupGain(), 1.0f);
        EXPECT_EQ (rig.pool.getCompressor().getThreshold(), 0.0);
    }

    // The default 0.33 takes effect in the first block.
    {
        PoolRig rig;
        renderBlock (rig.pool, 256);
        EXPECT_NEAR (rig.pool.getCompressor().getThreshold(), -18.915, 1e-4);
        EXPECT_NEAR (1.0 / rig.pool.getCompressor().getRatio(), 7.1905, 1e-4);
        for (int i = 0; i < 20; ++i)
            renderBlock (rig.pool, 256);
        EXPECT_NEAR (20.0 * std::log10 (rig.pool.getMakeupGain()), 2.838, 1e-3);
    }

    // 0 to 1: the compressor acts at once, the makeup ramps over 0.1 s.
    {
        PoolRig rig;
        rig.settings.setCompression (0.0f);
        renderBlock (rig.pool, 256);
        rig.settings.setCompression (1.0f);

        renderBlock (rig.pool, 2205);
        EXPECT_NEAR (rig.pool.getCompressor().getThreshold(), -36.0, 1e-9);
        EXPECT_NEAR (1.0 / rig.pool.getCompressor().getRatio(), 15.8, 1e-9);
        const float full = std::pow (10.0f, 8.6f / 20.0f);
        EXPECT_NEAR (rig.pool.getMakeupGain(), (1.0f + full) / 2.0f, 1e-3f);

        renderBlock (rig.pool, 2205);
        EXPECT_NEAR (rig.pool.getMakeupGain(), full, 1e-5f);
    }
}

TEST (VoicePool, MasterFiltersFollowTheSettings)
{
    PoolRig rig;
    rig.settings.setPresence (0.5f);
    rig.settings.setPitch (12.0f); // limited to 7 semitones
    rig.settings.setTilt (-1.0f);
    renderBlock (rig.pool, 64);

    EXPECT_FLOAT_EQ (rig.pool.getPresenceEQ().getGain(), 6.0f);
    EXPECT_NEAR (rig.pool.getPresenceEQ().getCentreFrequency(), 3150.0f * std::pow (2.0f, 7.0f / 12.0f), 1e-2f);
    EXPECT_FLOAT_EQ (rig.pool.getTiltEQ().getAmount(), -0.6f);
}

TEST (VoicePool, OutputDoesNotDependOnTheHostBlockSize)
{
    // Blocks shorter and longer than the prepared size give the same signal.
    // (Basic and Snap only: the echo EQs of Bright and Soft ring on after
    // their recording ends until the end of that block, which depends on
    // the block length by design.)
    const auto renderWith = [] (int hostBlock)
    {
        PoolRig rig (48000.0, 256);
        rig.settings.setClapperCount (8);
        rig.settings.setEchoGain (1.0f);
        rig.settings.setCompression (1.0f);
        rig.settings.update();

        rig.pool.setRandomSeed (3);
        rig.pool.trigger (0, 127, 5);
        rig.pool.trigger (3, 90, 77);

        std::vector<float> out;
        for (int done = 0; done < 6000; done += hostBlock)
        {
            const auto b = renderBlock (rig.pool, hostBlock);
            for (int i = 0; i < hostBlock; ++i)
                out.push_back (b.getSample (0, i) + 3.0f * b.getSample (1, i));
        }
        out.resize (6000);
        return out;
    };

    const auto reference = renderWith (256);
    EXPECT_GT (*std::max_element (reference.begin(), reference.end()), 0.01f);
    for (int hostBlock : {100, 1000, 3000})
    {
        const auto out = renderWith (hostBlock);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], reference[i]) << hostBlock << " frame " << i;
    }
}
