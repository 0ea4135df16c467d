#include "EnginePlayer.h"
#include "EngineReport.h"
#include "LibraryGenerator.h"

#include "dsp/Director.h"
#include "samples/WavEncoding.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

// The factory claps as players hear them, through the instrument: each clap
// type at velocities 40, 80 and 127 must measure like a recorded hand clap
// (the same check as `ostinel-claps --report`). Only the recordings those
// notes play (take 1 of the condenser and the room pair) are synthesised;
// every other entry of the library is a few frames of silence.
TEST (PlayedClaps, MeasureLikeRecordedHandClaps)
{
    std::map<juce::String, juce::MemoryBlock> recordings;
    for (int type = 0; type < 4; ++type)
        for (const auto velocity : EngineReport::velocities)
            for (const auto mic : {RecordingCatalogue::condenser, RecordingCatalogue::room})
            {
                const RecordingCatalogue::Recording r{type, Director::layerFor (type, velocity), mic, 1};
                recordings[r.entryName()] = encodeWav (LibraryGenerator::render (r, LibraryGenerator::defaultSeed), 24);
            }

    const juce::TemporaryFile dataFile (".bin");
    writeFixtureLibrary (
        dataFile.getFile(), 8, [] (int, int, int) { return 0.0f; }, {}, recordings);

    {
        const EnginePlayer player (dataFile.getFile());
        ASSERT_TRUE (player.problem().isEmpty()) << player.problem();

        const auto report = EngineReport::measure (player);
        for (const auto& target : report.targets)
            EXPECT_TRUE (target.met) << target.what << ": " << target.measured;
    }

    SampleManager::setDefaultDataFileOverride (absentLibrary());
}
