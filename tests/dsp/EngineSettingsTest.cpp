/*
 * Exercises EngineSettings, mostly without a library. It covers the defaults, the crowd layout
 * that update derives from clapper count, spread and pan, and the layout version that counts those
 * recomputations. It also covers the per-sample decay step and the two take counters. Layout and
 * derived gains change only on update, so tests call the setters first and update after them. The
 * last test gives it a failed library and a loaded one to show the display mode following the
 * library's state.
 */
#include "dsp/EngineSettings.h"
#include "support/FixtureRecordings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Collects the first n slot positions, one per clapper in the crowd.
std::vector<float> positions (const EngineSettings& s, int n)
{
    std::vector<float> result;
    for (int i = 0; i < n; ++i)
        result.push_back (s.getSlotPosition (i));
    return result;
}
} // namespace

TEST (EngineSettings, InitialValues)
{
    EngineSettings s (nullptr);
    EXPECT_EQ (s.getTempo(), 120.0f);
    EXPECT_EQ (s.getDirectorCount(), 8);
    EXPECT_EQ (s.getCloseMicIndex(), 1);
    EXPECT_EQ (s.getDecayStep(), 0.0f);
    EXPECT_EQ (s.getDecayCurve(), 0.5f);
    EXPECT_EQ (s.getDisplayMode(), 0);
    EXPECT_EQ (s.getCloseGain(), 0.5f); // until the first update
    s.update();
    // 0.7071 is about the square root of one half.
    EXPECT_NEAR (s.getCloseGain(), 0.7071f, 1e-4f);
    EXPECT_NEAR (s.getRoomGain(), 0.9991f, 1e-4f);
}

TEST (EngineSettings, CrowdLayouts)
{
    struct Case
    {
        int clappers;
        float spread, pan;
        std::vector<float> expected;
    };

    // With 4 clappers and pan 0, spread 0.75 spaces the slots evenly over 0...1 and spread 0.5
    // spaces them over 0.25...0.75 in steps of 1/6. Spread 1 pushes them to the edges, and spread
    // 0.25 or less stacks them at 0.5. Pan ±0.5 moves the spread-0.75 layout into the upper or
    // lower half, and a single clapper sits at 0.5 unless pan moves it.
    const Case cases[]{
        {4, 0.75f, 0.0f, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
        {4, 0.5f, 0.0f, {0.25f, 0.416667f, 0.583333f, 0.75f}},
        {4, 1.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {3, 1.0f, 0.0f, {0.0f, 0.5f, 1.0f}}, // the centre stays
        {4, 0.25f, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {4, 0.1f, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {4, 0.75f, 0.5f, {0.5f, 0.666667f, 0.833333f, 1.0f}},
        {4, 0.75f, -0.5f, {0.0f, 0.166667f, 0.333333f, 0.5f}},
        {1, 1.0f, 0.0f, {0.5f}},
        {1, 0.0f, 1.0f, {1.0f}},
        {1, 0.6f, -1.0f, {0.0f}},
    };

    for (const auto& c : cases)
    {
        // A fresh object for each case, so no layout from an earlier case carries over.
        EngineSettings s (nullptr);
        s.setClapperCount (c.clappers);
        s.setSpread (c.spread);
        s.setPan (c.pan);
        s.update();
        const auto got = positions (s, c.clappers);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR (got[i], c.expected[i], 1e-5f)
                << c.clappers << " clappers, spread " << c.spread << ", pan " << c.pan << ", slot " << i;
    }
}

TEST (EngineSettings, LayoutIsRecomputedOncePerBlock)
{
    EngineSettings s (nullptr);
    const auto first = s.getLayoutVersion();
    s.update();
    // A new object recomputes at its first update even with nothing set.
    EXPECT_EQ (s.getLayoutVersion(), first + 1);

    s.setClapperCount (2);
    s.setSpread (0.3f);
    s.setPan (0.2f);
    s.setClapperCount (8);
    // Four setter calls between updates still cost one recomputation, and the second update, with
    // nothing changed, adds none.
    s.update();
    s.update();
    EXPECT_EQ (s.getLayoutVersion(), first + 2);

    // Slots beyond the crowd keep their positions.
    s.setClapperCount (2);
    // Read before the update, so it holds slot 5 of the eight-clapper layout, which shrinking the
    // crowd to two leaves untouched.
    const float slot5 = s.getSlotPosition (5);
    s.update();
    EXPECT_EQ (s.getSlotPosition (5), slot5);
}

TEST (EngineSettings, DecayFollowsTheSampleRate)
{
    EngineSettings s (nullptr);
    s.setSampleRate (48000.0f);
    s.setDecayTime (1.0f);
    // The step is 1 / (decay time × sample rate), so one second at 48 kHz gives 1/48000. A new
    // rate recomputes it without setting the time again.
    EXPECT_FLOAT_EQ (s.getDecayStep(), 1.0f / 48000.0f);
    s.setSampleRate (44100.0f);
    EXPECT_FLOAT_EQ (s.getDecayStep(), 1.0f / 44100.0f);
    s.setDecayTime (5.0f);
    // The 5 s maximum, and anything within 5 ms of it, gives no decay at all.
    EXPECT_EQ (s.getDecayStep(), 0.0f);
    s.setDecayTime (4.996f);
    EXPECT_EQ (s.getDecayStep(), 0.0f); // within 5 ms of the maximum
    s.setDecayTime (4.9f);
    EXPECT_GT (s.getDecayStep(), 0.0f);
}

TEST (EngineSettings, TakeCountersCycle)
{
    EngineSettings s (nullptr);
    // nextTake runs 1...13 and then wraps to 1, and nextEchoTake below runs 1...5.
    for (int round = 0; round < 2; ++round)
        for (int expected = 1; expected <= 13; ++expected)
            EXPECT_EQ (s.nextTake(), expected);

    for (int round = 0; round < 2; ++round)
        for (int expected = 1; expected <= 5; ++expected)
            EXPECT_EQ (s.nextEchoTake(), expected);
}

TEST (EngineSettings, DisplayModeFollowsTheLibrary)
{
    // A library that failed to load keeps the display in its loading mode.
    {
        // A path to a file that does not exist. The ASSERT stops the test if the manager does not
        // report failure.
        SampleManager failed (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-library.bin"));
        ASSERT_EQ (failed.getState(), SampleManager::failed);
        EngineSettings s (&failed);
        s.update();
        EXPECT_EQ (s.getDisplayMode(), 0);
    }

    // A loaded one switches it to ready at the next update.
    const auto file = FixtureRecordings::write();
    const auto loaded = FixtureRecordings::load (file->getFile());
    EngineSettings s (loaded.get());
    EXPECT_EQ (s.getDisplayMode(), 0);
    s.update();
    s.update();
    // Mode 0 lasts until an update sees the loaded library, and here it reads 1 after two updates.
    EXPECT_EQ (s.getDisplayMode(), 1);
}
