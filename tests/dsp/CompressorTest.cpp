#include "dsp/SimpleComp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using chunkware_simple::SimpleComp;

TEST (Compressor, DetectorCoefficients)
{
    SimpleComp c;
    c.setAttack (10.0);
    c.setRelease (40.0);
    c.setSampleRate (48000.0);
    EXPECT_NEAR (c.getAttackCoefficient(), 0.997919, 1e-6);
    EXPECT_NEAR (c.getReleaseCoefficient(), 0.999479, 1e-6);
    EXPECT_EQ (c.getSampleRate(), 48000.0);
    EXPECT_EQ (c.getAttack(), 10.0);
    EXPECT_EQ (c.getRelease(), 40.0);
}

TEST (Compressor, SteadyReductionAndRecovery)
{
    SimpleComp c;
    c.setSampleRate (48000.0);
    c.setThreshold (-20.0);
    c.setRatio (0.25);
    c.resetState();

    // 12 dB over the threshold on the louder channel; the quieter one gets
    // the same gain (stereo-linked).
    const float loud = std::pow (10.0f, -8.0f / 20.0f);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        l = loud;
        r = -0.01f;
        c.process (l, r);
    }
    EXPECT_NEAR (c.getEnvelope(), 12.0, 1e-3);
    EXPECT_NEAR (l / loud, 0.3548f, 1e-4f);
    EXPECT_NEAR (r / -0.01f, 0.3548f, 1e-4f);

    // Below the threshold the gain returns to 1 at the release rate.
    for (int i = 0; i < 48000; ++i)
    {
        l = 0.01f;
        r = 0.01f;
        c.process (l, r);
    }
    EXPECT_NEAR (l, 0.01f, 1e-6f);
}

TEST (Compressor, SilenceIsNotReduced)
{
    SimpleComp c;
    c.setThreshold (-36.0);
    c.setRatio (1.0 / 15.8);
    c.resetState();

    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        c.process (l, r);
        ASSERT_EQ (l, 0.0f);
    }
    EXPECT_NEAR (c.getEnvelope(), 0.0, 1e-20);
}

// The shortcuts (no logarithm under the threshold, no gain where it is 1 to
// float precision) must leave every sample exactly as the full formula gives
// it, including levels a hair either side of the threshold.
TEST (Compressor, ShortcutsMatchTheFullFormulaBitForBit)
{
    struct Reference
    {
        double threshold, ratio, envelope = SimpleComp::offset;
        double attackCoefficient, releaseCoefficient;

        void process (float& left, float& right)
        {
            const double key = std::max (std::abs (double (left)), std::abs (double (right)));
            const double keyDb = std::log (key + SimpleComp::offset) * 8.685889638065037;
            const double over = std::max (keyDb - threshold, 0.0) + SimpleComp::offset;
            const double c = over > envelope ? attackCoefficient : releaseCoefficient;
            envelope = over + c * (envelope - over);
            const double g = std::exp ((envelope - SimpleComp::offset) * (ratio - 1.0) * 0.11512925464970228);
            left = static_cast<float> (left * g);
            right = static_cast<float> (right * g);
        }
    };

    for (const double threshold : {-36.0, -18.915, -10.5, 0.0})
    {
        SimpleComp fast;
        fast.setSampleRate (48000.0);
        fast.setAttack (10.0);
        fast.setRelease (40.0);
        fast.setThreshold (threshold);
        fast.setRatio (1.0 / 7.19);
        fast.resetState();
        Reference slow{threshold, 1.0 / 7.19, SimpleComp::offset, fast.getAttackCoefficient(),
                       fast.getReleaseCoefficient()};

        const auto atThreshold = static_cast<float> (std::pow (10.0, threshold / 20.0));
        // Bursts every eighth of a second, sparse hits with long silent
        // releases, and levels one float step either side of the threshold.
        for (int i = 0; i < 5 * 48000; ++i)
        {
            const int phase = i % (i < 2 * 48000 ? 6000 : 40000);
            float l = phase < 600 ? 0.8f * std::sin (0.05f * float (i)) * std::exp (-float (phase) / 150.0f) : 0.0f;
            float r = 0.5f * l;
            if (i % 997 == 0)
                l = std::nextafter (atThreshold, i % 2 == 0 ? 0.0f : 1.0f);
            float refL = l, refR = r;
            fast.process (l, r);
            slow.process (refL, refR);
            ASSERT_EQ (l, refL) << "threshold " << threshold << ", sample " << i;
            ASSERT_EQ (r, refR) << "threshold " << threshold << ", sample " << i;
        }
    }
}
