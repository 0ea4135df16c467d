/*
 * Covers the placement stages: the Panner's gain law and how it scales a source, roomPosition's
 * mapping of a position through spread and pan, and StereoSpread's width rule and channel mix.
 * Each rendering stage is fed a constant value per channel from a FunctionSource, so every frame
 * of a block has the same expected output.
 */
#include "dsp/Panner.h"
#include "dsp/RoomPosition.h"
#include "dsp/StereoSpread.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Panner, GainLaw)
{
    struct Case
    {
        float x, left, right, tolerance;
    };

    // The expected values fit a sine law raised to 1.5. At 0.5 each gain is (√½)^1.5 ≈ 0.594604,
    // and at 0.25 left is cos(π/8)^1.5 ≈ 0.8880 and right sin(π/8)^1.5 ≈ 0.2367.
    const Case cases[]{
        {0.5f, 0.594604f, 0.594604f, 1e-6f},
        {0.25f, 0.8880f, 0.2367f, 1e-4f},
        {0.0f, 1.0f, 0.0f, 1e-6f},
        {1.0f, 0.0f, 1.0f, 1e-6f},
        // Rounding can put a position a hair outside 0...1: the gains must
        // stay finite (the power of a negative sine would be NaN).
        {-1e-6f, 1.0f, 0.0f, 1e-6f},
        {1.000001f, 0.0f, 1.0f, 1e-6f},
    };

    for (const auto& c : cases)
    {
        Panner p;
        p.setPosition (c.x);
        EXPECT_NEAR (p.getLeftGain(), c.left, c.tolerance) << c.x;
        EXPECT_NEAR (p.getRightGain(), c.right, c.tolerance) << c.x;
    }
}

TEST (Panner, ScalesEachChannelOfItsSource)
{
    // Left is 1 and right is -2, so the output shows each gain applied to its own channel with the
    // sign kept.
    FunctionSource source ([] (int ch, int) { return ch == 0 ? 1.0f : -2.0f; });
    Panner p;
    p.setSource (&source);
    p.setPosition (0.25f);

    const auto out = renderBlock (p, 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ (out.getSample (0, i), p.getLeftGain());
        EXPECT_FLOAT_EQ (out.getSample (1, i), -2.0f * p.getRightGain());
    }
}

TEST (RoomPosition, Values)
{
    struct Case
    {
        float x, spread, pan, expected;
    };

    // A position of 0.5 stays at 0.5 whatever the spread and pan. At 0, spread 1 gives 0.0875 and
    // spread 0.5 gives 0.25, and adding pan 0.5 to spread 1 gives 0.2421875.
    const Case cases[]{
        {0.0f, 0.5f, 0.0f, 0.25f},   {0.0f, 1.0f, 0.0f, 0.0875f}, {0.0f, 1.0f, 0.5f, 0.2421875f},
        {1.0f, 0.1f, 0.0f, 0.9f},    {0.5f, 1.0f, 0.7f, 0.5f},    {1.0f, 0.75f, 0.0f, 0.75f},
        {0.0f, 0.25f, -1.0f, 0.25f}, {1.0f, 0.0f, 0.0f, 1.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (roomPosition (c.x, c.spread, c.pan), c.expected, 1e-6f) << c.x << " " << c.spread << " " << c.pan;
}

TEST (StereoSpread, WidthFollowsTheSpreadBelowAQuarter)
{
    // Width is four times the spread, limited to 0...1: 0.2 gives 0.8, 0.25 and above give 1, and
    // a negative spread gives 0.
    const std::pair<float, float> cases[]{{0.1f, 0.4f},  {0.0f, 0.0f},  {0.2f, 0.8f},
                                          {0.25f, 1.0f}, {0.75f, 1.0f}, {-0.5f, 0.0f}};
    for (const auto& [spread, width] : cases)
        EXPECT_FLOAT_EQ (StereoSpread::widthForSpread (spread), width) << spread;
}

TEST (StereoSpread, MixesTheChannels)
{
    struct Case
    {
        float width, inL, inR, outL, outR;
    };

    // The cases fit left = (1 + w)/2 · L + (1 − w)/2 · R and its mirror. Width 0.4 turns (1, 0)
    // into (0.7, 0.3), width 0 gives both sides the mean 0.25, and width 1 changes nothing.
    const Case cases[]{
        {0.4f, 1.0f, 0.0f, 0.7f, 0.3f},
        {0.0f, 1.0f, -0.5f, 0.25f, 0.25f},
        {1.0f, 0.3f, -0.9f, 0.3f, -0.9f},
    };

    for (const auto& c : cases)
    {
        FunctionSource source ([&c] (int ch, int) { return ch == 0 ? c.inL : c.inR; });
        StereoSpread spread;
        spread.setSource (&source);
        spread.setWidth (c.width);

        const auto out = renderBlock (spread, 8);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_NEAR (out.getSample (0, i), c.outL, 1e-6f) << c.width;
            EXPECT_NEAR (out.getSample (1, i), c.outR, 1e-6f) << c.width;
        }
    }
}
