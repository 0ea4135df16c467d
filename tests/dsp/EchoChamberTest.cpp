/*
 * Checks an echo voice built on the shared fixture library: the rig attaches settings to the
 * chamber and prepares it, and each test starts a clap and reads the chamber's panner, EQs, spread
 * width or rendered output. The expected output is the recording's level times the start gain and
 * the panner gain at the room position that spread and pan give.
 */
#include "dsp/EchoChamber.h"
#include "dsp/EngineSettings.h"
#include "dsp/RoomPosition.h"
#include "support/FixtureRecordings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct ChamberRig
{
    // The library defaults to the shared fixture set, and nullptr builds a rig with no recordings.
    // An echo gain of 1 leaves the expected levels unscaled.
    explicit ChamberRig (SampleManager* library = &FixtureRecordings::shared())
        : settings (library)
    {
        settings.setSampleRate (48000.0f);
        settings.setEchoGain (1.0f);
        chamber.setSettings (&settings);
        chamber.prepareToPlay (256, 48000.0);
    }

    EngineSettings settings;
    EchoChamber chamber;
};
} // namespace

TEST (EchoChamber, PlaysTheEchoRecordingWhereTheRoomSignalStands)
{
    ChamberRig rig;
    rig.settings.setSpread (1.0f);
    rig.settings.setPan (0.5f);
    rig.chamber.start (0, 0.5f, 2, 3, 0);
    rig.chamber.setPosition (0.0f);
    rig.chamber.setIncrement (1.0);

    Panner expected;
    // roomPosition (0, 1, 0.5) is 0.2421875, so the panner should sit there.
    expected.setPosition (roomPosition (0.0f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ (rig.chamber.getPanner().getLeftGain(), expected.getLeftGain());

    const auto out = renderBlock (rig.chamber, 64);
    // The 0.5 passed to start scales the level, and each channel gets its own panner gain.
    EXPECT_NEAR (out.getSample (0, 10), 0.5f * FixtureRecordings::level (4, 3, 0) * expected.getLeftGain(), 1e-6f);
    EXPECT_NEAR (out.getSample (1, 10), 0.5f * FixtureRecordings::level (4, 3, 1) * expected.getRightGain(), 1e-6f);
}

TEST (EchoChamber, EchoLevelZeroSilencesWithoutStopping)
{
    ChamberRig rig;
    rig.chamber.start (0, 1.0f, 1, 1, 0);
    rig.chamber.setIncrement (1.0);

    rig.settings.setEchoGain (0.0f);
    EXPECT_EQ (renderBlock (rig.chamber, 256).getMagnitude (0, 256), 0.0f);
    // The voice stays active, so restoring the gain brings the sound back without a new start.
    EXPECT_TRUE (rig.chamber.isActive());

    rig.settings.setEchoGain (1.0f);
    EXPECT_GT (renderBlock (rig.chamber, 256).getMagnitude (0, 256), 0.0f);
}

TEST (EchoChamber, FiltersMatchTheClapType)
{
    struct Case
    {
        int sound;
        bool eq1, eq2, eq3;
    };

    // One chamber through a sequence of claps: each start sets all three.
    const Case cases[]{
        {2, true, false, false}, {1, false, true, true}, {0, false, false, false}, {2, true, false, false}};

    ChamberRig rig;
    // Sound 2 comes again after sound 0 turned every EQ off, so its first EQ must be enabled
    // again.
    for (const auto& c : cases)
    {
        rig.chamber.start (c.sound, 1.0f, 3, 1, 0);
        EXPECT_EQ (rig.chamber.getEQ (0).isEnabled(), c.eq1) << c.sound;
        EXPECT_EQ (rig.chamber.getEQ (1).isEnabled(), c.eq2) << c.sound;
        EXPECT_EQ (rig.chamber.getEQ (2).isEnabled(), c.eq3) << c.sound;
    }
}

TEST (EchoChamber, FiltersFollowThePitch)
{
    ChamberRig rig;
    // Pitch ratio 2 at 48 kHz: step 2 x 96000 / 48000.
    rig.chamber.setIncrement (4.0);
    // Each expected centre is twice its unscaled value: 5000, 640 and 1800 Hz.
    EXPECT_FLOAT_EQ (rig.chamber.getEQ (0).getCentreFrequency(), 10000.0f);
    EXPECT_FLOAT_EQ (rig.chamber.getEQ (1).getCentreFrequency(), 1280.0f);
    EXPECT_FLOAT_EQ (rig.chamber.getEQ (2).getCentreFrequency(), 3600.0f);
}

TEST (EchoChamber, NarrowSpreadAndMissingRecording)
{
    ChamberRig rig;
    rig.settings.setSpread (0.1f);
    rig.chamber.start (1, 1.0f, 1, 1, 0);
    // Below a spread of 0.25 the width is four times the spread, so 0.1 gives 0.4.
    EXPECT_FLOAT_EQ (rig.chamber.getSpreadWidth(), 0.4f);

    ChamberRig empty (nullptr);
    empty.chamber.start (0, 1.0f, 1, 1, 0);
    EXPECT_FALSE (empty.chamber.isActive());
    EXPECT_EQ (renderBlock (empty.chamber, 64).getMagnitude (0, 64), 0.0f);
}
