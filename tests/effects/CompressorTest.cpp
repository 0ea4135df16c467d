/*
 * Tests the compressor in three ways: how attack and release times map to per-sample coefficients,
 * a steady gain cut on stereo-linked channels followed by recovery, and silence passing through
 * untouched.
 */
#include "effects/SimpleComp.h"

#include <gtest/gtest.h>

#include <cmath>

using chunkware_simple::SimpleComp;

TEST (Compressor, DetectorCoefficients)
{
    SimpleComp c;
    c.setAttack (10.0);
    c.setRelease (40.0);
    c.setSampleRate (48000.0);
    // Both expected values equal exp(-1/(ms*0.001*rate)): exp(-1/480) for 10 ms and exp(-1/1920)
    // for 40 ms, at 48 kHz.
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
    // 48000 samples is one second at this rate, long enough for the envelope to settle.
    for (int i = 0; i < 48000; ++i)
    {
        l = loud;
        r = -0.01f;
        c.process (l, r);
    }
    EXPECT_NEAR (c.getEnvelope(), 12.0, 1e-3);
    // 12 dB over the threshold at a ratio of 0.25 cuts 12*(1-0.25) = 9 dB, and 10^(-9/20) ≈
    // 0.3548.
    EXPECT_NEAR (l / loud, 0.3548f, 1e-4f);
    EXPECT_NEAR (r / -0.01f, 0.3548f, 1e-4f);

    // Below the threshold the gain returns to 1 at the release rate.
    for (int i = 0; i < 48000; ++i)
    {
        l = 0.01f;
        r = 0.01f;
        c.process (l, r);
    }
    // After a second below the threshold, the gain is back to 1 within 1e-6.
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
    // Zero input never raises the envelope, so it stays at zero.
    EXPECT_NEAR (c.getEnvelope(), 0.0, 1e-20);
}
