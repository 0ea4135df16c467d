/*
 * Checks the private export folder and the exported pattern file on a real file system. Each test
 * gets its own fresh directory under the system temp folder, removed afterwards. The tests call
 * PrivateFolder's prepare, replaceFile and choose directly or go through PatternExportFile. Modes
 * are read with lstat, so links report themselves rather than their targets, and listings include
 * hidden files so leftover temporary files are caught.
 */
#include "rhythm/PatternExportFile.h"
#include "ground/PrivateFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ExportFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile gives an unused name; making it a directory turns it into this test's
        // root.
        root = juce::File::createTempFile ("export-folder");
        ASSERT_TRUE (root.createDirectory());
    }
    void TearDown() override { root.deleteRecursively(); }

    static int modeOf (const juce::File& f)
    {
        struct stat info
        {
        };
        // Keeps the permission bits plus setuid, setgid and sticky, so 0700 or 01777 compare
        // exactly; -1 when the path does not exist.
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
    }

    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        // Hidden files (the temporary ones) included.
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    static bool replace (const juce::File& folder, const char* text)
    {
        return PrivateFolder::replaceFile (folder, PatternExportFile::fileName, text, std::strlen (text));
    }

    juce::File root;
};
} // namespace

TEST_F (ExportFolder, IsCreatedPrivateWithItsParentsAndHoldsOnlyTheFinishedFile)
{
    const auto folder = root.getChildFile ("cache/Tesselby/Ostinel");
    // With umask 0 nothing narrows the modes replaceFile chooses, so the 0700 check shows the code
    // sets them itself; the mask is restored before any ASSERT can return early.
    const auto oldMask = ::umask (0);
    const bool written = replace (folder, "first");
    ::umask (oldMask);

    ASSERT_TRUE (written);
    EXPECT_EQ (modeOf (folder), 0700);
    EXPECT_EQ (folder.getChildFile (PatternExportFile::fileName).loadFileAsString(), "first");
    // Only the group and other bits are checked; the owner's bits may be anything.
    EXPECT_EQ (modeOf (folder.getChildFile (PatternExportFile::fileName)) & 077, 0);
    EXPECT_EQ (namesIn (folder), juce::StringArray (PatternExportFile::fileName)) << "no temporary file is left";
}

TEST_F (ExportFolder, AnOpenReaderKeepsReadingThePreviousCompleteFile)
{
    const auto folder = root.getChildFile ("Ostinel");
    ASSERT_TRUE (replace (folder, "previous contents"));
    // A host's own reader (the framework's stream would ask the path for the length).
    std::ifstream reader (folder.getChildFile (PatternExportFile::fileName).getFullPathName().toStdString(),
                          std::ios::binary);
    ASSERT_TRUE (reader.is_open());

    // The reader reads only after the replacement. It still sees the old contents only if the new
    // file is put in place as a separate file rather than written over the one it opened.
    ASSERT_TRUE (replace (folder, "new"));
    const std::string seen{std::istreambuf_iterator<char> (reader), std::istreambuf_iterator<char>()};
    EXPECT_EQ (seen, "previous contents");
    EXPECT_EQ (folder.getChildFile (PatternExportFile::fileName).loadFileAsString(), "new");
}

TEST_F (ExportFolder, UnsafeOrUnwritablePlacesAreRefusedAndLeaveNothingBehind)
{
    // A link planted where the folder belongs: nothing is written through it.
    const auto elsewhere = root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto linked = root.getChildFile ("linked");
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);
    // prepare refuses the link too, not only the write.
    EXPECT_FALSE (PrivateFolder::prepare (linked));
    EXPECT_FALSE (replace (linked, "x"));
    EXPECT_TRUE (namesIn (elsewhere).isEmpty());

    // A file where the folder belongs.
    const auto plainFile = root.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    EXPECT_FALSE (replace (plainFile, "x"));
    EXPECT_EQ (plainFile.loadFileAsString(), "not a folder");

    // The target name cannot be replaced (a folder of that name): the write
    // fails and its temporary file is removed.
    const auto blocked = root.getChildFile ("blocked");
    // File::create makes the missing parent folders, so the export name becomes a folder holding
    // "keep".
    ASSERT_TRUE (blocked.getChildFile (PatternExportFile::fileName).getChildFile ("keep").create().wasOk());
    EXPECT_FALSE (replace (blocked, "x"));
    EXPECT_EQ (namesIn (blocked), juce::StringArray (PatternExportFile::fileName));
}

TEST_F (ExportFolder, AnExistingFolderOthersCouldWriteIsClosedUp)
{
    const auto folder = root.getChildFile ("Ostinel");
    ASSERT_TRUE (folder.createDirectory());
    // chmod sets 0777 exactly, which createDirectory under the process umask might not.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_TRUE (PrivateFolder::prepare (folder));
    EXPECT_EQ (modeOf (folder), 0700);
}

TEST_F (ExportFolder, RuntimeFolderIsUsedOnlyWhenPrivate)
{
    const auto home = root.getChildFile ("home");
    // The home folder is never created; the fallback is compared only as a path, and choose puts
    // .cache in front of the given subpath.
    const auto fallback = home.getChildFile (".cache/Tesselby/Ostinel");

    const auto runtime = root.getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());
    // Set explicitly so the private case does not depend on the umask.
    ASSERT_EQ (::chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    const auto shared = root.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory());
    // World-writable with the sticky bit, as shared temp folders are; it must still be refused.
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto link = root.getChildFile ("run-link");
    ASSERT_EQ (::symlink (runtime.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const struct
    {
        const char* name;
        juce::String value;
        bool unset;
        juce::File expected;
    } cases[]{
        {"unset", {}, true, fallback},
        {"private", runtime.getFullPathName(), false, runtime.getChildFile ("Ostinel")},
        {"relative", "run", false, fallback},
        {"empty", "", false, fallback},
        {"shared with others", shared.getFullPathName(), false, fallback},
        {"a link", link.getFullPathName(), false, fallback},
        {"missing", root.getChildFile ("missing").getFullPathName(), false, fallback},
    };
    // The first argument is null for the unset case and the value's text otherwise. Of these
    // cases, just the existing absolute folder of mode 0700 gives its Ostinel subfolder. Relative,
    // empty, shared, linked and missing values all fall back.
    for (const auto& c : cases)
        EXPECT_EQ (PrivateFolder::choose (c.unset ? nullptr : c.value.toRawUTF8(), home, "Ostinel", "Tesselby/Ostinel"),
                   c.expected)
            << c.name;
}

TEST_F (ExportFolder, ADragHoldsTheFileUntilItEnds)
{
    PatternExportFile file (root.getChildFile ("Ostinel"));
    auto write = [&file] (const char* text) { return file.write (juce::MemoryBlock (text, std::strlen (text))); };
    ASSERT_EQ (write ("one"), PatternExportFile::WriteResult::written);

    // Each beginDrag returns a token. While any begun drag is not ended, write reports held and
    // leaves the file as it was.
    const int first = file.beginDrag();
    const int second = file.beginDrag();
    EXPECT_EQ (write ("two"), PatternExportFile::WriteResult::held);
    EXPECT_EQ (file.getFile().loadFileAsString(), "one");

    file.endDrag (first);
    // Ending the same token twice, or a token never handed out, must not release the hold the
    // second drag keeps.
    file.endDrag (first); // reported twice
    file.endDrag (12345); // never begun
    EXPECT_TRUE (file.isHeld()) << "the other drag still runs";
    EXPECT_EQ (write ("two"), PatternExportFile::WriteResult::held);

    file.endDrag (second);
    EXPECT_FALSE (file.isHeld());
    // Once every drag has ended, the next write goes through.
    EXPECT_EQ (write ("three"), PatternExportFile::WriteResult::written);
    EXPECT_EQ (file.getFile().loadFileAsString(), "three");
}
