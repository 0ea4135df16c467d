// The levels the factory presets promise, measured as bench/preset-levels.sh
// measures them with the installed library, here with a fixture library laid
// out like it: the layers 4.6 dB apart, the takes of a layer spread over
// about 5 dB. Figures that hang on the real recordings (the peaks of notes
// and of all four types at once) are left to the bench; these check what
// the engine and the presets' values make of any such library.

#include "common/PresetLevels.h"
#include "plugin/FactoryPresets.h"
#include "plugin/OstinelProcessor.h"
#include "support/FixtureLibraryEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A decaying burst of noise, its level set by the key's layer and take.
float layeredNoise (int key, int channel, int frame)
{
    const int layer = (key / 1000) % 10;
    const int take = key % 100;
    const float layerDb = 4.6f * static_cast<float> (layer - 5);
    const float takeDb = 0.4f * static_cast<float> ((take * 7) % 13 - 6);

    auto h =
        static_cast<juce::uint32> (key * 7919 + channel * 104729) + static_cast<juce::uint32> (frame) * 2654435761u;
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    const float noise = static_cast<float> (h & 0xFFFF) / 32768.0f - 1.0f;
    return 0.5f * std::pow (10.0f, (layerDb + takeDb) / 20.0f) * noise *
           std::exp (-static_cast<float> (frame) / 600.0f);
}

const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (4800, layeredNoise));
} // namespace

// Ghost and soft steps are there to be heard: 10 to 20 dB below the
// accents of their preset (they were 35 to 45 dB below, under the room).
TEST (PresetLevels, SofterStepsSoundAudiblyBelowTheAccents)
{
    for (const auto& preset : FactoryPresets::all())
    {
        const auto steps = PresetLevels::steps (preset, 1);
        const auto accents = PresetLevels::accentsOf (steps);
        ASSERT_GT (accents.count, 0) << preset.name;

        for (const auto& s : steps)
            if (s.level < accents.level)
            {
                const double below = accents.peakDb - s.peakDb;
                EXPECT_GE (below, 8.0) << preset.name << ": pattern " << s.pattern << " step " << s.step;
                EXPECT_LE (below, 22.0) << preset.name << ": pattern " << s.pattern << " step " << s.step;
            }
    }
}

// Averaged over every take, a harder note is never quieter, in peak or in
// loudness, for every clap type: through a single clapper, a crowd whose
// velocities vary, Strength above and below 100 % and Snap's two layers.
TEST (PresetLevels, LevelNeverFallsAsVelocityRises)
{
    OstinelProcessor programs;
    for (const char* name : {"Default", "Solo Clap", "Stadium Crowd", "Finger Snap Groove"})
    {
        const PresetValues* preset = nullptr;
        for (int i = 0; i < programs.getNumPrograms(); ++i)
            if (programs.getProgramName (i) == name)
                preset = programs.getProgram (i);
        ASSERT_NE (preset, nullptr) << name;

        for (int sound = 0; sound < 4; ++sound)
        {
            PresetLevels::Notes last{-300.0, -300.0, -300.0};
            int lastVelocity = 0;
            for (const int velocity : {1, 19, 37, 55, 73, 91, 109, 127})
            {
                // The fixture's claps are short: half a second apart is silence.
                const auto now = PresetLevels::notes (*preset, sound, velocity, 13, 1, 0.5);
                EXPECT_GE (now.peakDb, last.peakDb - 0.05)
                    << name << ", type " << sound << ": " << lastVelocity << " to " << velocity;
                EXPECT_GE (now.loudness, last.loudness - 0.05)
                    << name << ", type " << sound << ": " << lastVelocity << " to " << velocity;
                last = now;
                lastVelocity = velocity;
            }
        }
    }
}
