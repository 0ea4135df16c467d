/*
 * Checks that a folder of WAV recordings packed into a data file and extracted again gives the
 * same bytes, that the plug-in's SampleManager reads packed files stored plain or deflated, that a
 * failing pack lists every problem and leaves an existing output alone, and that extraction keeps
 * entries inside its target folder. Before each test the fixture writes one short 24-bit WAV per
 * catalogue recording into a "wavs" folder under a temporary root, and every output path sits
 * under that root too. Pack and extract return their problems as strings, empty on success.
 */
#include "Packer.h"

#include "samples/DataFileWriter.h"
#include "samples/RecordingCatalogue.h"
#include "samples/SampleManager.h"
#include "samples/WavEncoding.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

namespace
{
// A folder holding every recording as a short 24-bit WAV whose samples
// identify it, as a recording session would deliver them.
class PackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder().createDirectory());
        // Each catalogue recording gets a file under its entry name, at 96 kHz, with samples
        // derived from its key so that files can be told apart after a round trip.
        for (const auto& recording : RecordingCatalogue::loadOrder (-1))
            writeWav (recording.entryName(), recording.numChannels(), 96000.0, recording.key());
    }

    void writeWav (const juce::String& name, int channels, double rate, int key = 1)
    {
        // Seven frames per channel; each sample is (key % 97) * 0.01 - 0.1 * channel - 0.001 *
        // frame.
        juce::AudioBuffer<float> audio (channels, 7);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 7; ++i)
                audio.setSample (c, i, static_cast<float> ((key % 97) * 0.01 - 0.1 * c - 0.001 * i));

        const auto wav = encodeWav (audio, 24, rate);
        ASSERT_TRUE (folder().getChildFile (name).replaceWithData (wav.getData(), wav.getSize()));
    }

    juce::File folder() const { return root.getFile().getChildFile ("wavs"); }
    juce::File file (const char* name) const { return root.getFile().getChildFile (name); }

    juce::TemporaryFile root;
};
} // namespace

TEST_F (PackerTest, PackExtractPackGivesIdenticalRecordings)
{
    // Packing the extracted folder must give the same bytes as the first pack, so identical
    // recordings always pack identically.
    ASSERT_TRUE (Packer::pack (folder(), file ("first.bin")).isEmpty());
    ASSERT_TRUE (Packer::extract (file ("first.bin"), file ("extracted")).isEmpty());
    ASSERT_TRUE (Packer::pack (file ("extracted"), file ("second.bin")).isEmpty());

    juce::MemoryBlock first, second;
    ASSERT_TRUE (file ("first.bin").loadFileAsData (first));
    ASSERT_TRUE (file ("second.bin").loadFileAsData (second));
    EXPECT_TRUE (first == second);

    for (const auto& recording : RecordingCatalogue::loadOrder (-1))
    {
        juce::MemoryBlock original, extracted;
        ASSERT_TRUE (folder().getChildFile (recording.entryName()).loadFileAsData (original));
        ASSERT_TRUE (file ("extracted").getChildFile (recording.entryName()).loadFileAsData (extracted));
        ASSERT_TRUE (original == extracted) << recording.entryName();
    }

    // The plug-in's reader agrees with the packer, deflated entries included.
    ASSERT_TRUE (Packer::pack (folder(), file ("deflated.bin"), 6).isEmpty());
    for (const auto* name : {"first.bin", "deflated.bin"})
    {
        SampleManager manager (file (name));
        manager.loadAll (0);
        EXPECT_EQ (manager.getState(), SampleManager::loaded) << name;
        const auto* sample = manager.getSample (3, 5, 3, 13);
        ASSERT_NE (sample, nullptr) << name;
        EXPECT_EQ (sample->getNumChannels(), 2);
        EXPECT_EQ (sample->getNumSamples(), 7 + 4);
        // For key 35313, 35313 % 97 = 5, so channel 1 frame 2 holds 0.05 - 0.1 - 0.002 = -0.052.
        EXPECT_NEAR (sample->getSample (1, 2), (35313 % 97) * 0.01 - 0.1 - 0.002, 1e-6);
    }
}

TEST_F (PackerTest, ReportsEveryProblemAndWritesNothing)
{
    // Six faults of five kinds are set up; pack must name each one rather than stopping at the
    // first.
    ASSERT_TRUE (folder().getChildFile ("Ba_V1_R_1.wav").deleteFile());
    ASSERT_TRUE (folder().getChildFile ("Ec_V5_E_5.wav").deleteFile());
    // A mono file at 44100 Hz replaces this recording, and the expected problem names its sample
    // rate.
    writeWav ("So_V2_C_4.wav", 1, 44100.0);
    ASSERT_TRUE (folder().getChildFile ("Cl_V3_A_9.wav").replaceWithText ("not audio"));
    {
        // Cut right after the "data" tag: a header and no sound.
        juce::MemoryBlock wav;
        ASSERT_TRUE (folder().getChildFile ("Ba_V1_C_1.wav").loadFileAsData (wav));
        const auto* bytes = static_cast<const char*> (wav.getData());
        const auto dataTag = std::string_view (bytes, wav.getSize()).find ("data");
        ASSERT_NE (dataTag, std::string_view::npos);
        ASSERT_TRUE (folder().getChildFile ("Ba_V1_C_1.wav").replaceWithData (bytes, dataTag + 4));
    }
    // A name that differs only in case is not the recording.
    ASSERT_TRUE (folder().getChildFile ("Sn_V3_R_1.wav").moveFileTo (folder().getChildFile ("sn_v3_r_1.wav")));

    // A previous output exists, and a failed pack must leave its text unchanged.
    ASSERT_TRUE (file ("OSLData.bin").replaceWithText ("previous data file"));
    const auto problems = Packer::pack (folder(), file ("OSLData.bin"));

    // Six problems are expected, and each one must appear with its file name and its reason.
    EXPECT_EQ (problems.size(), 6) << problems.joinIntoString ("\n");
    for (const auto* name :
         {"Ba_V1_R_1.wav: missing", "Ec_V5_E_5.wav: missing", "Sn_V3_R_1.wav: missing",
          "So_V2_C_4.wav: sample rate 44100", "Cl_V3_A_9.wav: not a readable WAV", "Ba_V1_C_1.wav: holds no sound"})
        EXPECT_TRUE (problems.joinIntoString ("\n").contains (name)) << name;

    EXPECT_EQ (file ("OSLData.bin").loadFileAsString(), "previous data file");
}

TEST_F (PackerTest, ExtractKeepsEntriesInsideTheFolderAndNamesDamagedOnes)
{
    DataFileWriter writer;
    // This entry name climbs out of the target folder, so extract must refuse it and write nothing
    // outside "out".
    writer.addEntry ("../outside.wav", juce::MemoryBlock ("x", 1));
    writer.addEntry ("inside.wav", juce::MemoryBlock ("y", 1));
    writer.addEntry ("damaged.wav", juce::MemoryBlock ("zzzz", 4));
    ASSERT_TRUE (writer.writeTo (file ("odd.bin")).wasOk());
    // Corrupts the stored data of this entry so that extract reports it and writes no file for it.
    damageEntryData (file ("odd.bin"), "damaged.wav", 1);

    const auto problems = Packer::extract (file ("odd.bin"), file ("out"));

    // Problems come in entry order: the escaping name first, then the damaged entry, while the
    // valid entry between them is written.
    ASSERT_EQ (problems.size(), 2) << problems.joinIntoString ("\n");
    EXPECT_TRUE (problems[0].startsWith ("../outside.wav"));
    EXPECT_EQ (problems[1], "damaged.wav: damaged entry");
    EXPECT_FALSE (file ("outside.wav").exists());
    EXPECT_TRUE (file ("out").getChildFile ("inside.wav").existsAsFile());
    EXPECT_FALSE (file ("out").getChildFile ("damaged.wav").exists());
}
