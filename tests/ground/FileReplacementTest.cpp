/*
 * Checks FileReplacement::replace, which puts new content in place of a file from a byte block or
 * from a writer callback and returns an outcome with the failed step and an error text. The
 * fixture makes a folder at a unique temporary path and seeds kept.bin with "old". The success
 * test checks whole contents, a seek back during writing, and file modes. The failure test forces
 * each step to fail in turn and then checks that the old content survives and that no temporary
 * file is left beside it.
 */
#include "ground/FileReplacement.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileReplacementTest : public ::testing::Test
{
protected:
    // Used only for a unique path; SetUp makes a directory there. These three members must stay in
    // this order, since each is built from the one before.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    juce::File target = folder.getChildFile ("kept.bin");

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        // Every failure case later expects this exact text to survive.
        ASSERT_TRUE (target.replaceWithText ("old"));
    }

    // Gives the folder back its write and search bits, whatever a test left, so the folder and its
    // contents can be removed afterwards.
    void TearDown() override { ::chmod (folder.getFullPathName().toRawUTF8(), 0755); }

    // Counts entries directly inside the folder, files and folders alike; a count of 1 means only
    // the target is there and no temporary was left.
    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }
};

TEST_F (FileReplacementTest, ReplacesWholeFilesAndLeavesNoTemporary)
{
    const std::string bytes (200000, 'x'); // more than the stream's buffer
    ASSERT_TRUE (FileReplacement::replace (target, bytes.data(), bytes.size()).ok());
    EXPECT_EQ (target.loadFileAsString().toStdString(), bytes);

    // Written piece by piece, with a return to the start as a WAV header needs.
    const auto outcome = FileReplacement::replace (target,
                                                   [] (juce::OutputStream& out, juce::String&)
                                                   {
                                                       // The writer returns whether it succeeded. It writes
                                                       // "?ello", seeks to 0 and overwrites the first byte,
                                                       // so this passes only if the stream supports
                                                       // repositioning.
                                                       return out.writeText ("?ello", false, false, nullptr) &&
                                                              out.setPosition (0) &&
                                                              out.writeText ("h", false, false, nullptr);
                                                   });
    ASSERT_TRUE (outcome.ok()) << outcome.error;
    EXPECT_EQ (target.loadFileAsString(), "hello");

    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const auto mask = ::umask (0);
    ::umask (mask);
    // The default mode is 0644 filtered by the umask: umask 022 keeps 0644, and umask 077 gives
    // 0600.
    EXPECT_EQ (info.st_mode & 0777, 0644u & ~mask);
    // privateMode must give exactly 0600, whatever the umask.
    ASSERT_TRUE (FileReplacement::replace (target, "p", 1, FileReplacement::privateMode).ok());
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    EXPECT_EQ (filesInFolder(), 1);
}

// Every way a replacement can fail keeps the old file, removes the temporary
// one and says which file and why.
TEST_F (FileReplacementTest, FailuresKeepTheOldFileAndSayWhy)
{
    using FileReplacement::Step;
    const auto write = [this] { return FileReplacement::replace (target, "new content", std::strlen ("new content")); };

    {
        SCOPED_TRACE ("the writer gives up");
        const auto outcome = FileReplacement::replace (target,
                                                       [] (juce::OutputStream& out, juce::String& why)
                                                       {
                                                           // A writer that gives up after writing part of the
                                                           // file must report the write step and pass its own
                                                           // reason through.
                                                           out.writeText ("half", false, false, nullptr);
                                                           why = "the source ran dry";
                                                           return false;
                                                       });
        EXPECT_EQ (outcome.failed, Step::write);
        EXPECT_TRUE (outcome.error.contains ("the source ran dry")) << outcome.error;
    }
    {
        SCOPED_TRACE ("a full disk (a file size limit)");
        rlimit old{};
        ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &old), 0);
        // Writing past the size limit raises SIGXFSZ, which by default ends the process; ignoring
        // it turns the overrun into a failing write.
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit tiny = old;
        // Four bytes, fewer than the eleven in "new content".
        tiny.rlim_cur = 4;
        ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &tiny), 0);
        const auto outcome = write();
        ::setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
        // The limit may surface as a failed write or as fewer bytes written than asked, so both
        // steps are accepted.
        EXPECT_TRUE (outcome.failed == Step::write || outcome.failed == Step::incomplete) << outcome.error;
        EXPECT_TRUE (outcome.error.startsWith ("cannot write " + target.getFullPathName())) << outcome.error;
    }
    {
        SCOPED_TRACE ("the target is a folder that holds something");
        const auto folderTarget = folder.getChildFile ("taken");
        // A non-empty folder at the target's path lets the temporary be written but makes the
        // final rename fail. It is deleted afterwards so the folder count still holds.
        ASSERT_TRUE (folderTarget.getChildFile ("inside").create().wasOk());
        const auto outcome = FileReplacement::replace (folderTarget, "x", 1);
        EXPECT_EQ (outcome.failed, Step::rename);
        EXPECT_TRUE (outcome.error.startsWith ("cannot replace " + folderTarget.getFullPathName())) << outcome.error;
        ASSERT_TRUE (folderTarget.deleteRecursively());
    }
    {
        SCOPED_TRACE ("the folder is missing");
        // The parent "gone" does not exist, so creating the temporary fails with ENOENT before
        // anything is written.
        const auto outcome = FileReplacement::replace (folder.getChildFile ("gone/new.bin"), "x", 1);
        EXPECT_EQ (outcome.failed, Step::create);
        EXPECT_TRUE (outcome.error.contains (std::strerror (ENOENT))) << outcome.error;
    }
    if (::geteuid() != 0) // permissions do not bind the superuser
    {
        SCOPED_TRACE ("the folder cannot be written");
        // Without write permission on the folder the temporary cannot be created, giving EACCES.
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
        const auto outcome = write();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        EXPECT_EQ (outcome.failed, Step::create);
        EXPECT_TRUE (outcome.error.contains (std::strerror (EACCES))) << outcome.error;
    }

    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (filesInFolder(), 1);
}
} // namespace
