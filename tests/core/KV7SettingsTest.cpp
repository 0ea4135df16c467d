/*
 * Unit tests for KV7Settings: its initial values, the crowd layout from clapper count, spread and
 * pan, and decay steps. They also cover the cycling take counters, delivery to each kind of
 * listener, and the display mode that follows a SampleManager. Most settings apply only when
 * update() runs, so the tests call setters and then update before reading results. Listener
 * recorders count or record every notification, so the tests can check how often each one fires.
 */
#include "core/KV7Settings.h"
#include "engine/FixtureRecordings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Records every clap report and counts layout notifications, so tests can check both the order and
// the number of callbacks.
struct LayoutRecorder : ClapperStateListener
{
    void clapperClapped (int slot, int velocity) override { claps.push_back ({slot, velocity}); }
    void layoutChanged() override { ++layouts; }
    int layouts = 0;
    std::vector<std::pair<int, int>> claps;
};

// Reads the positions of the first n slots, which are the only slots a crowd of n clappers uses.
std::vector<float> positions (const KV7Settings& s, int n)
{
    std::vector<float> result;
    for (int i = 0; i < n; ++i)
        result.push_back (s.getSlotPosition (i));
    return result;
}
} // namespace

TEST (KV7Settings, InitialValues)
{
    KV7Settings s (nullptr);
    EXPECT_EQ (s.getTempo(), 120.0f);
    EXPECT_EQ (s.getDirectorCount(), 8);
    EXPECT_EQ (s.getCloseMicIndex(), 1);
    EXPECT_EQ (s.getDecayStep(), 0.0f);
    EXPECT_EQ (s.getDecayCurve(), 0.5f);
    EXPECT_EQ (s.getDisplayMode(), 0);
    EXPECT_EQ (s.getCloseGain(), 0.5f); // until the first update
    // The gains are derived during update, so before it the close gain still holds its stored
    // initial value.
    s.update();
    EXPECT_NEAR (s.getCloseGain(), 0.7071f, 1e-4f);
    EXPECT_NEAR (s.getRoomGain(), 0.9991f, 1e-4f);
}

TEST (KV7Settings, CrowdLayouts)
{
    struct Case
    {
        int clappers;
        float spread, pan;
        std::vector<float> expected;
    };

    // At spread 0.75 four clappers span the whole range from 0 to 1 in equal thirds. Spread 0.5
    // halves that span around the centre, spread 0.25 or below puts everyone at 0.5, and spread
    // 1.0 pushes the outer pairs to the edges. Pan ±0.5 halves the span and moves it to one side.
    // A single clapper follows pan alone.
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
        KV7Settings s (nullptr);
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

// Many setter calls between updates give one layout notification, and an update with nothing
// changed gives none. That is why four setters and two updates raise the count from 1 to only 2.
TEST (KV7Settings, LayoutIsRecomputedOncePerBlock)
{
    KV7Settings s (nullptr);
    LayoutRecorder recorder;
    s.addClapperStateListener (&recorder);
    s.update();
    EXPECT_EQ (recorder.layouts, 1);

    s.setClapperCount (2);
    s.setSpread (0.3f);
    s.setPan (0.2f);
    s.setClapperCount (8);
    s.update();
    s.update();
    EXPECT_EQ (recorder.layouts, 2);

    // Slots beyond the crowd keep their positions.
    s.setClapperCount (2);
    const float slot5 = s.getSlotPosition (5);
    s.update();
    EXPECT_EQ (s.getSlotPosition (5), slot5);
    s.removeClapperStateListener (&recorder);
}

TEST (KV7Settings, DecayFollowsTheSampleRate)
{
    // The step is one over decay time times sample rate: 1 s at 48000 Hz gives 1/48000. A new
    // sample rate recomputes it, and decay times at or within 5 ms of 5 s give a step of 0.
    KV7Settings s (nullptr);
    s.setSampleRate (48000.0f);
    s.setDecayTime (1.0f);
    EXPECT_FLOAT_EQ (s.getDecayStep(), 1.0f / 48000.0f);
    s.setSampleRate (44100.0f);
    EXPECT_FLOAT_EQ (s.getDecayStep(), 1.0f / 44100.0f);
    s.setDecayTime (5.0f);
    EXPECT_EQ (s.getDecayStep(), 0.0f);
    s.setDecayTime (4.996f);
    EXPECT_EQ (s.getDecayStep(), 0.0f); // within 5 ms of the maximum
    s.setDecayTime (4.9f);
    EXPECT_GT (s.getDecayStep(), 0.0f);
}

TEST (KV7Settings, TakeCountersCycle)
{
    // The plain counter wraps after 13 takes and the echo counter after 5, matching the take
    // counts the catalogue allows for the other groups and for the echo chamber group.
    KV7Settings s (nullptr);
    for (int round = 0; round < 2; ++round)
        for (int expected = 1; expected <= 13; ++expected)
            EXPECT_EQ (s.nextTake(), expected);

    for (int round = 0; round < 2; ++round)
        for (int expected = 1; expected <= 5; ++expected)
            EXPECT_EQ (s.nextEchoTake(), expected);
}

TEST (KV7Settings, ClapReportsAndNoteOnsReachListeners)
{
    struct NoteRecorder : NoteOnListener
    {
        void noteTriggered (int sound) override { sounds.push_back (sound); }
        std::vector<int> sounds;
    };

    KV7Settings s (nullptr);
    LayoutRecorder clapRecorder;
    NoteRecorder noteRecorder;
    s.addClapperStateListener (&clapRecorder);
    // A second add of the same listener must be ignored, or the clap would be recorded twice.
    s.addClapperStateListener (&clapRecorder); // once only
    s.addNoteOnListener (&noteRecorder);

    s.reportClap (3, 90);
    s.notifyNoteOn (2);
    EXPECT_EQ (clapRecorder.claps, (std::vector<std::pair<int, int>>{{3, 90}}));
    EXPECT_EQ (noteRecorder.sounds, std::vector<int>{2});

    s.removeClapperStateListener (&clapRecorder);
    s.removeNoteOnListener (&noteRecorder);
    // After removal, neither listener may hear the reports, so both counts stay at 1.
    s.reportClap (3, 90);
    s.notifyNoteOn (2);
    EXPECT_EQ (clapRecorder.claps.size(), 1u);
    EXPECT_EQ (noteRecorder.sounds.size(), 1u);
}

TEST (KV7Settings, DisplayModeFollowsTheLibraryOnce)
{
    struct ModeRecorder : DisplayModeListener
    {
        void displayModeChanged (int mode) override { modes.push_back (mode); }
        std::vector<int> modes;
    };

    // A library that failed to load keeps the display in its loading mode.
    {
        // The path names no file, so the constructor fails at once through the missing-file
        // branch, and the state is already failed without loadAll.
        SampleManager failed (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-library.bin"));
        ASSERT_EQ (failed.getState(), SampleManager::failed);
        KV7Settings s (&failed);
        ModeRecorder recorder;
        s.addDisplayModeListener (&recorder);
        s.update();
        EXPECT_EQ (s.getDisplayMode(), 0);
        EXPECT_TRUE (recorder.modes.empty());
        s.removeDisplayModeListener (&recorder);
    }

    // A loaded one switches it to ready at the next update, once.
    const auto file = FixtureRecordings::write();
    const auto loaded = FixtureRecordings::load (file->getFile());
    KV7Settings s (loaded.get());
    ModeRecorder recorder;
    s.addDisplayModeListener (&recorder);
    // Two updates after loading must switch the mode to 1 and notify exactly once.
    s.update();
    s.update();
    EXPECT_EQ (s.getDisplayMode(), 1);
    EXPECT_EQ (recorder.modes, std::vector<int>{1});
    s.removeDisplayModeListener (&recorder);
}
