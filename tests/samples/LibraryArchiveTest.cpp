#include "samples/LibraryArchive.h"
#include "samples/DataFileReader.h"
#include "samples/RecordingCatalogue.h"
#include "support/FixtureLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Reads every entry of `file` the reference way (whole file, unscrambled at
// once) so the archive's piecewise unscrambling can be compared with it.
std::map<juce::String, juce::MemoryBlock> entriesReadWhole (const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_EQ (DataFileReader::readUnscrambled (file, data), DataFileReader::Status::ok);
    juce::MemoryInputStream stream (data, false);
    juce::ZipFile zip (stream);

    std::map<juce::String, juce::MemoryBlock> entries;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        EXPECT_TRUE (DataFileReader::readEntry (zip, i, entries[zip.getEntry (i)->filename], 1 << 30));
    return entries;
}
} // namespace

// Entries read one at a time from the file, in an order unlike the file's,
// hold the same bytes as when the whole file is unscrambled at once; the
// scrambled offsets fall at many positions inside entries of a few kilobytes.
TEST (LibraryArchive, EntriesReadFromTheFileMatchTheWholeFile)
{
    const juce::TemporaryFile folder;
    const auto file = folder.getFile().getChildFile ("OSLData.bin");
    writeFixtureLibrary (file, 333,
                         [] (int key, int channel, int frame)
                         {
                             return static_cast<float> (key % 97) * 0.01f + static_cast<float> (channel) * 0.5f -
                                    static_cast<float> (frame) * 0.001f;
                         });
    const auto reference = entriesReadWhole (file);

    LibraryArchive archive (file);
    ASSERT_EQ (archive.getStatus(), LibraryArchive::Status::ok);
    ASSERT_EQ (archive.getNumEntries(), static_cast<int> (reference.size()));

    for (const auto& recording : RecordingCatalogue::loadOrder (3))
    {
        const auto name = recording.entryName();
        const int index = archive.indexOf (name);
        ASSERT_GE (index, 0) << name;

        const auto entry = archive.readEntry (index, 1 << 30);
        const auto& expected = reference.at (name);
        ASSERT_EQ (entry.size, expected.getSize()) << name;
        EXPECT_EQ (std::memcmp (entry.data, expected.getData(), entry.size), 0) << name;
    }

    EXPECT_EQ (archive.indexOf ("Ba_V9_R_1.wav"), -1);
    // An entry larger than allowed is refused.
    EXPECT_EQ (archive.readEntry (archive.indexOf ("Ba_V1_R_1.wav"), 100).data, nullptr);
    EXPECT_EQ (archive.readEntry (archive.getNumEntries(), 1 << 30).data, nullptr);
}

TEST (LibraryArchive, FilesThatCannotBeOpenedHaveNoEntries)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());

    struct Case
    {
        juce::File file;
        LibraryArchive::Status status;
    };
    const Case cases[]
    {
        {folder.getFile().getChildFile ("absent.bin"), LibraryArchive::Status::missing},
            {folder.getFile(), LibraryArchive::Status::missing},
#if JUCE_LINUX
            // Proc files state a size of 0 but yield bytes.
            {juce::File ("/proc/self/status"), LibraryArchive::Status::unreadable},
#endif
    };

    for (const auto& c : cases)
    {
        LibraryArchive archive (c.file);
        EXPECT_EQ (archive.getStatus(), c.status) << c.file.getFullPathName();
        EXPECT_EQ (archive.getNumEntries(), 0) << c.file.getFullPathName();
        EXPECT_EQ (archive.readEntry (0, 1 << 30).data, nullptr) << c.file.getFullPathName();
    }
}
