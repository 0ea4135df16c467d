// The musician's preset folder: save, list, load and delete, file names made
// safe, bad files listed as unreadable, failed saves that change nothing.

#include "prefs/UserPresets.h"
#include "plugin/OstinelProcessor.h"
#include "samples/LibraryLocation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// A folder of its own for each test, and XDG_DATA_HOME pointing into it,
// so nothing depends on (or touches) the home folder.
class UserPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.getFile().createDirectory();
        const auto* old = std::getenv ("XDG_DATA_HOME");
        oldDataHome = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
        ::setenv ("XDG_DATA_HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (oldDataHome.has_value())
            ::setenv ("XDG_DATA_HOME", oldDataHome->c_str(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
        home.getFile().deleteRecursively();
    }

    juce::String presetText (const juce::String& name, int program)
    {
        processor.setCurrentProgram (program);
        return PresetDocument::write (name, *processor.getParameterTree().copyState().createXml());
    }

    juce::TemporaryFile home;
    std::optional<std::string> oldDataHome;
    OstinelProcessor processor;
};

std::vector<float> valuesOf (const PresetValues& preset) { return {preset.values.begin(), preset.values.end()}; }
} // namespace

TEST_F (UserPresetsTest, LiveInTheUsersDataFolder)
{
    EXPECT_EQ (UserPresets::defaultFolder(),
               home.getFile().getChildFile ("Tesselby").getChildFile ("Ostinel").getChildFile ("Presets"));
    EXPECT_EQ (LibraryLocation::userFile().getParentDirectory(), UserPresets::defaultFolder().getParentDirectory());
    EXPECT_TRUE (UserPresets().list().empty()); // no folder yet: no presets, no error
}

TEST_F (UserPresetsTest, SaveListLoadAndDeleteRoundTrip)
{
    const UserPresets presets;
    ASSERT_EQ (presets.save ("Warm Room", presetText ("Warm Room", 3)), "");
    ASSERT_EQ (presets.save ("big / wide", presetText ("big / wide", 7)), "");
    ASSERT_EQ (presets.save ("Airy", presetText ("Airy", 12)), "");

    const auto listed = presets.list();
    ASSERT_EQ (listed.size(), 3u);
    EXPECT_EQ (listed[0].name, "Airy");
    EXPECT_EQ (listed[1].name, "big / wide"); // as typed, while the file name is safe
    EXPECT_EQ (listed[1].file.getFileName(), "big - wide.xml");
    EXPECT_EQ (listed[2].name, "Warm Room");

    const auto loaded = UserPresets::load (listed[1].file);
    ASSERT_TRUE (loaded.preset.has_value()) << loaded.error;
    EXPECT_EQ (valuesOf (*loaded.preset), valuesOf (*processor.getProgram (7)));

    // Applying it changes the state to the preset's.
    processor.setCurrentProgram (0);
    processor.applyUserPreset (*loaded.preset);
    EXPECT_EQ (processor.getCurrentPresetName(), "big / wide");
    for (int i = 0; i < processor.getParameters().size(); ++i)
        EXPECT_EQ (processor.getParameters()[i]->getValue(), loaded.preset->values[static_cast<size_t> (i)]);

    // Saving under the same name replaces the file; no temporary is left.
    ASSERT_EQ (presets.save ("Airy", presetText ("Airy", 1)), "");
    EXPECT_EQ (valuesOf (*UserPresets::load (presets.fileFor ("Airy")).preset), valuesOf (*processor.getProgram (1)));
    EXPECT_EQ (
        presets.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
        3);
    EXPECT_EQ (presets.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);

    EXPECT_EQ (presets.remove (listed[2].file), "");
    EXPECT_EQ (presets.list().size(), 2u);
    EXPECT_NE (presets.remove (home.getFile().getChildFile ("elsewhere.xml")), "");
}

TEST_F (UserPresetsTest, FileNamesAreSafe)
{
    struct Case
    {
        const char* typed;
        const char* fileName;
    };
    const Case cases[]{
        {"Gospel", "Gospel.xml"},
        {"../../etc/passwd", "-..-etc-passwd.xml"},
        {".hidden", "hidden.xml"},
        {"...", "Preset.xml"},
        {"   ", "Preset.xml"},
        {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i.xml"},
        {"tab\tand\nnewline", "tabandnewline.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (UserPresets::fileNameFor (c.typed), c.fileName) << c.typed;

    // Long names are cut, so the file name stays far below any limit.
    const auto longName = juce::String::repeatedString ("clap", 100);
    EXPECT_LE (UserPresets::fileNameFor (longName).length(), PresetDocument::maxNameLength + 4);
    EXPECT_EQ (UserPresets::fileNameFor (longName), UserPresets::fileNameFor (longName + "x"));
}

TEST_F (UserPresetsTest, BadFilesAreListedAsUnreadableAndNeverApplied)
{
    const UserPresets presets;
    ASSERT_EQ (presets.save ("Good", presetText ("Good", 2)), "");
    const auto good = presetText ("Other", 4).toStdString();
    const auto folder = presets.getFolder();

    struct Case
    {
        const char* fileName;
        std::string content;
        const char* says;
    };
    const Case cases[]{
        {"empty.xml", "", "empty"},
        {"huge.xml", good + std::string (static_cast<size_t> (PresetDocument::maxBytes), ' '), "larger"},
        {"cut.xml", good.substr (0, good.size() / 3), "damaged"},
        {"prefs.xml", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"scale\" val=\"2\"/></PROPERTIES>",
         "not a preset"},
        {"picture.xml", std::string ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "damaged"},
        {"unnamed.xml", juce::String (good).replace ("name=\"Other\"", "").toStdString(), "no name"},
        {"partial.xml", juce::String (good).replace ("id=\"step_1_15\"", "id=\"step_1_16\"").toStdString(),
         "step_1_15"},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.fileName);
        // (The framework would delete a file replaced with no data.)
        ASSERT_TRUE (c.content.empty() ? file.create().wasOk()
                                       : file.replaceWithData (c.content.data(), c.content.size()));
    }
    // A directory and a named pipe with the extension: never opened as files.
    folder.getChildFile ("folder.xml").createDirectory();
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);
    // Other extensions and hidden files are not presets at all.
    folder.getChildFile ("notes.txt").replaceWithText ("hello");
    folder.getChildFile (".Good.xml.saving").replaceWithText (good);

    const auto listed = presets.list();
    ASSERT_EQ (listed.size(), 1u + std::size (cases) + 1u); // and the pipe; a directory is no file
    EXPECT_EQ (listed[0].name, "Good");
    EXPECT_TRUE (listed[0].isReadable());
    for (const auto& c : cases)
    {
        const auto entry = std::find_if (listed.begin(), listed.end(),
                                         [&c] (const auto& e) { return e.file.getFileName() == c.fileName; });
        ASSERT_NE (entry, listed.end()) << c.fileName;
        EXPECT_FALSE (entry->isReadable()) << c.fileName;
        EXPECT_TRUE (entry->problem.contains (c.says)) << c.fileName << ": " << entry->problem;
        EXPECT_FALSE (UserPresets::load (entry->file).preset.has_value()) << c.fileName;
    }
    EXPECT_FALSE (UserPresets::load (folder.getChildFile ("pipe.xml")).preset.has_value());
    EXPECT_FALSE (UserPresets::load (folder.getChildFile ("folder.xml")).preset.has_value());
}

TEST_F (UserPresetsTest, AFolderThatCannotBeMadeLosesNothing)
{
    // Where a file stands in the way, no folder can be made: as on a
    // read-only disk, the save says so and nothing changes.
    const auto blocked = home.getFile().getChildFile ("blocked");
    blocked.replaceWithText ("a file, not a folder");
    const UserPresets presets (blocked.getChildFile ("Presets"));
    const auto message = presets.save ("Lost", presetText ("Lost", 5));
    EXPECT_TRUE (message.contains ("cannot be made")) << message;
    EXPECT_TRUE (message.contains ("Nothing was saved")) << message;
    EXPECT_EQ (blocked.loadFileAsString(), "a file, not a folder");
}

TEST_F (UserPresetsTest, AReadOnlyFolderLosesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";

    const UserPresets presets;
    ASSERT_EQ (presets.save ("Kept", presetText ("Kept", 5)), "");
    const auto before = presets.fileFor ("Kept").loadFileAsString();
    presets.getFolder().setReadOnly (true);
    const auto message = presets.save ("Kept", presetText ("Kept", 9));
    presets.getFolder().setReadOnly (false);
    EXPECT_TRUE (message.contains ("cannot be written")) << message;
    EXPECT_EQ (presets.fileFor ("Kept").loadFileAsString(), before);
}

TEST_F (UserPresetsTest, AFullDiskLosesNothing)
{
    const UserPresets presets;
    ASSERT_EQ (presets.save ("Kept", presetText ("Kept", 5)), "");
    const auto before = presets.fileFor ("Kept").loadFileAsString();

    // A file size limit makes every write past it fail as on a full disk
    // (the signal it would raise is ignored, as the write error is enough).
    rlimit old{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 512;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &tiny), 0);
    const auto message = presets.save ("Kept", presetText ("Kept", 9));
    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_TRUE (message.contains ("could not be written")) << message;
    EXPECT_TRUE (message.contains ("Nothing was changed")) << message;
    EXPECT_EQ (presets.fileFor ("Kept").loadFileAsString(), before);
    EXPECT_EQ (presets.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
