/*
 * Tests the Tilter, which crossfades from the dry signal to a low-pass for negative amounts or a
 * high-pass for positive ones. Cutoff, prewarp and target wet mix are each checked as functions of
 * the tilt. The rendered output is then checked at small, large and changing amounts. A tilt too
 * small to earn a wet mix passes every sample unchanged, and a new mix is reached across one
 * block.
 */
#include "dsp/Tilter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float sine (float hz, int frame, double fs)
{
    return std::sin (juce::MathConstants<float>::twoPi * hz * static_cast<float> (frame) / static_cast<float> (fs));
}
} // namespace

TEST (Tilter, CutoffsFollowTheTilt)
{
    Tilter t;
    // getCutoff returns a fraction of the prepared rate, hence the multiplication by 44100.
    t.prepareToPlay (64, 44100.0);

    // The low-pass cutoff falls from 11586 Hz to 1272 Hz as the tilt goes from -0.05 to -0.6. The
    // high-pass cutoff rises from 441 Hz to 1520 Hz as the tilt goes from 0.05 to 0.6.
    const std::pair<float, float> cases[]{{-0.6f, 1272.0f}, {-0.3f, 4899.0f}, {-0.15f, 8424.0f}, {-0.05f, 11586.0f},
                                          {0.05f, 441.0f},  {0.15f, 457.0f},  {0.3f, 575.0f},    {0.6f, 1520.0f}};

    for (const auto& [h, hz] : cases)
        EXPECT_NEAR (t.getCutoff (h) * 44100.0f, hz, 0.5f) << h;
}

TEST (Tilter, PrewarpApproximatesTan)
{
    // 5000 Hz at 48 kHz is l ≈ 0.1042, where the approximation gives 0.33936. Small l stay within
    // 2e-4 of tan (π l).
    EXPECT_NEAR (Tilter::prewarp (5000.0f / 48000.0f), 0.33936f, 1e-5f);
    for (float l : {0.001f, 0.01f, 0.05f, 0.1f})
        EXPECT_NEAR (Tilter::prewarp (l), std::tan (juce::MathConstants<float>::pi * l), 2e-4f) << l;
}

TEST (Tilter, TargetMix)
{
    // Symmetric in the sign of the tilt: no wet signal up to 0.04, half at 0.1, and all of it at
    // 0.2 and beyond.
    const std::pair<float, float> cases[]{{0.0f, 0.0f},   {0.04f, 0.0f}, {0.1f, 0.5f}, {0.2f, 1.0f},
                                          {-0.04f, 0.0f}, {-0.1f, 0.5f}, {-0.6f, 1.0f}};
    for (const auto& [h, m] : cases)
        EXPECT_NEAR (Tilter::targetMixFor (h), m, 1e-6f) << h;
}

TEST (Tilter, ZeroTiltLeavesTheFramesExactly)
{
    FunctionSource source ([] (int ch, int i)
                           { return sine (1000.0f + 500.0f * static_cast<float> (ch), i, 48000.0); });
    Tilter t;
    t.setSource (&source);
    t.prepareToPlay (64, 48000.0);
    // 0.0005 is below the 0.04 where the mix starts, so the output must equal the input exactly.
    t.setAmount (0.0005f);

    const auto out = renderBlock (t, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (out.getSample (ch, i), sine (1000.0f + 500.0f * static_cast<float> (ch), i, 48000.0));
}

TEST (Tilter, DarkAndBrightEnds)
{
    struct Case
    {
        float amount, frequency, minGain, maxGain;
    };

    // Two-pole filters: 12 dB per octave beyond the cutoff.
    const Case cases[]{
        {-0.6f, 12000.0f, 0.0f, 0.02f}, // far above the 1272 Hz low-pass
        {-0.6f, 100.0f, 0.95f, 1.05f},
        {0.6f, 100.0f, 0.0f, 0.01f}, // far below the 1520 Hz high-pass
        {0.6f, 12000.0f, 0.95f, 1.05f},
    };

    for (const auto& c : cases)
    {
        FunctionSource source ([&c] (int, int i) { return sine (c.frequency, i, 48000.0); });
        Tilter t;
        t.setSource (&source);
        // A block of 4800 frames is 0.1 s at 48 kHz. The first block holds the crossfade and the
        // filter's settling, and only the second is measured.
        t.prepareToPlay (4800, 48000.0);
        t.setAmount (c.amount);

        renderBlock (t, 4800); // crossfade and settle
        const auto out = renderBlock (t, 4800);
        // A unit sine has an RMS of √½, so dividing by it gives the amplitude gain.
        const float gain = rms (out, 0, 0, 4800) / std::sqrt (0.5f);
        EXPECT_GE (gain, c.minGain) << c.amount << " " << c.frequency;
        EXPECT_LE (gain, c.maxGain) << c.amount << " " << c.frequency;
    }
}

TEST (Tilter, CrossfadeTakesOneBlock)
{
    // A tone at Nyquist, which the dark low-pass removes almost entirely: the
    // output shows the ramp from dry to wet across the first block.
    FunctionSource nyquist ([] (int, int i) { return (i % 2) == 0 ? 1.0f : -1.0f; });
    Tilter t;
    t.setSource (&nyquist);
    t.prepareToPlay (100, 48000.0);
    t.setAmount (-0.6f);

    const auto first = renderBlock (t, 100);
    EXPECT_NEAR (t.getWetMix(), 1.0f, 1e-5f);
    // The wet low-pass output is near 0, so what remains is the dry share, falling by 1/100 per
    // frame to about 0.5 at frame 49.
    for (int i : {0, 24, 49, 74, 99})
        EXPECT_NEAR (std::abs (first.getSample (0, i)), 1.0f - static_cast<float> (i + 1) / 100.0f, 0.02f) << i;

    // Back to no tilt: the signal passes and the mix keeps its value.
    t.setAmount (0.0f);
    const auto dry = renderBlock (t, 100);
    // Frame 50 is even, where the source is +1, and it comes out exactly although the wet mix
    // still reads 1.
    EXPECT_EQ (dry.getSample (0, 50), 1.0f);
    EXPECT_NEAR (t.getWetMix(), 1.0f, 1e-5f);
}
