#include "dsp/Clapper.h"
#include "dsp/EngineSettings.h"
#include "dsp/RoomPosition.h"
#include "support/FixtureRecordings.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using FixtureRecordings::level;

namespace
{
struct ClapperRig
{
    explicit ClapperRig (SampleManager* library = &FixtureRecordings::shared())
        : settings (library)
    {
        settings.setSampleRate (48000.0f);
        clapper.setSettings (&settings);
        clapper.prepareToPlay (256, 48000.0);
    }

    EngineSettings settings;
    Clapper clapper;
};
} // namespace

TEST (Clapper, CloseRoomAndSnapEchoPaths)
{
    struct Case
    {
        int group, layer, closeMicSetting;
        float position, spread, pan, echoGain;
    };

    const Case cases[]{
        {0, 3, 1, 0.0f, 0.75f, 0.0f, 0.0f},  // condenser, close hard left
        {3, 5, 0, 1.0f, 0.9f, 0.3f, 0.5f},   // Snap on the ribbon, its echo in the room path
        {1, 1, 1, 0.5f, 0.1f, 0.0f, 1.0f},   // narrow spread: the room image is mixed toward mono
        {2, 2, 0, 0.25f, 0.75f, -0.4f, 1.0f} // no echo inside the clapper for Soft
    };

    for (const auto& c : cases)
    {
        ClapperRig rig;
        auto& s = rig.settings;
        s.setCloseMicIndex (c.closeMicSetting);
        s.setSpread (c.spread);
        s.setPan (c.pan);
        s.setEchoGain (c.echoGain);
        s.setAmbience (0.3f);
        s.update();

        rig.clapper.start (c.group, 0.5f, c.layer, 1, 0);
        rig.clapper.setPosition (c.position);
        rig.clapper.setIncrement (1.0);
        ASSERT_TRUE (rig.clapper.isActive());

        const auto out = renderBlock (rig.clapper, 64);

        // The same flow, written out: close mic through the close panner,
        // room (plus Snap's echo) through the stereo spread and the room panner.
        const float close = level (c.group, c.closeMicSetting == 0 ? 0 : 1, 0) * s.getCloseGain();
        float roomL = level (c.group, 2, 0) * s.getRoomGain();
        float roomR = level (c.group, 2, 1) * s.getRoomGain();
        if (c.group == 3)
        {
            roomL += level (3, 3, 0) * c.echoGain;
            roomR += level (3, 3, 1) * c.echoGain;
        }
        const float w = StereoSpread::widthForSpread (c.spread);
        const float m = 0.5f - 0.5f * w, g = 1.0f - m;
        const float spreadL = g * roomL + m * roomR, spreadR = g * roomR + m * roomL;

        Panner closePan, roomPan;
        closePan.setPosition (c.position);
        roomPan.setPosition (roomPosition (c.position, c.spread, c.pan));

        const float expectedL = 0.5f * (close * closePan.getLeftGain() + spreadL * roomPan.getLeftGain());
        const float expectedR = 0.5f * (close * closePan.getRightGain() + spreadR * roomPan.getRightGain());
        EXPECT_NEAR (out.getSample (0, 10), expectedL, 1e-6f) << "group " << c.group;
        EXPECT_NEAR (out.getSample (1, 10), expectedR, 1e-6f) << "group " << c.group;
    }
}

TEST (Clapper, PlaysUntilTheRoomRecordingEnds)
{
    ClapperRig rig;
    rig.settings.update();
    rig.clapper.start (0, 1.0f, 4, 7, 100);
    rig.clapper.setIncrement (2.0);

    // 100 frames of delay, then every second frame of the recording (the
    // frame after it reads the zero padding).
    int first = -1, sounding = 0;
    for (int block = 0; block < 20; ++block)
    {
        const auto out = renderBlock (rig.clapper, 256);
        for (int i = 0; i < 256; ++i)
            if (out.getSample (0, i) != 0.0f)
            {
                first = first < 0 ? block * 256 + i : first;
                ++sounding;
            }
    }
    EXPECT_EQ (first, 100);
    EXPECT_EQ (sounding, FixtureRecordings::frames / 2);
    EXPECT_FALSE (rig.clapper.isActive());
}

TEST (Clapper, MissingRecordingsLeaveItSilent)
{
    // The close recording alone does not make a clap: without its room
    // recording the clapper stays inactive and silent.
    const auto file = FixtureRecordings::write ({"Ba_V3_A_2.wav"});
    const auto library = FixtureRecordings::load (file->getFile());

    for (auto* manager : {library.get(), static_cast<SampleManager*> (nullptr)})
    {
        ClapperRig rig (manager);
        rig.settings.update();
        rig.clapper.start (0, 1.0f, 3, 2, 0);
        EXPECT_FALSE (rig.clapper.isActive());
        EXPECT_EQ (renderBlock (rig.clapper, 64).getMagnitude (0, 64), 0.0f);
    }

    // A neighbouring take is complete and plays.
    ClapperRig rig (library.get());
    rig.settings.update();
    rig.clapper.start (0, 1.0f, 3, 3, 0);
    EXPECT_TRUE (rig.clapper.isActive());
}

TEST (Clapper, SpreadWidthAndPositions)
{
    ClapperRig rig;
    rig.settings.setSpread (0.1f);
    rig.settings.setPan (0.0f);
    rig.clapper.start (0, 1.0f, 1, 1, 0);
    rig.clapper.setPosition (0.2f);
    EXPECT_FLOAT_EQ (rig.clapper.getSpreadWidth(), 0.4f);

    Panner expectedRoom;
    expectedRoom.setPosition (roomPosition (0.2f, 0.1f, 0.0f));
    EXPECT_FLOAT_EQ (rig.clapper.getRoomPanner().getLeftGain(), expectedRoom.getLeftGain());

    rig.settings.setSpread (0.6f);
    rig.clapper.start (0, 1.0f, 1, 1, 0);
    EXPECT_FLOAT_EQ (rig.clapper.getSpreadWidth(), 1.0f);
}
