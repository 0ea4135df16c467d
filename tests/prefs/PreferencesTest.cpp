/*
 * Tests a Preferences store that keeps a scale and a tooltips flag in an XML file with a
 * PROPERTIES root, writes it during each setter call and tells listeners later through the message
 * loop. The fixture uses the static setFileLocation and setSaveFailureReporter to point every
 * Preferences at a temporary file and to record failure reports, and TearDown puts both back.
 * Tests that count listener calls must run runMessageLoop first, because notification is posted
 * rather than made inside the setter. The cases cover defaults, holders that share one instance,
 * unknown keys, damaged or oversized files, and saves that fail.
 */
#include "prefs/Preferences.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Every test works on a store in its own temporary folder, never on the
// user's file, and catches save failures instead of opening a warning box.
class PreferencesTest : public ::testing::Test
{
protected:
    // Only the top folder is created here, so the file's parent folders are missing until a test
    // writes the file; the failed-save test relies on this to put a plain file where a folder
    // belongs.
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("ostinel-prefs-test", "", false);
        ASSERT_TRUE (folder.createDirectory());
        file = folder.getChildFile ("Tesselby").getChildFile ("Ostinel").getChildFile ("OSL.prefs");
        Preferences::setFileLocation (file);
        // The reporter captures this, so it must be replaced before the fixture is destroyed;
        // TearDown does this with the reporter returned here.
        previousReporter = Preferences::setSaveFailureReporter (
            [this] (const juce::String& title, const juce::String& message) {
                reports.push_back ({title, message});
            });
    }

    void TearDown() override
    {
        Preferences::setSaveFailureReporter (previousReporter);
        // An empty file clears the override, so later code sees defaultFile() again, as the
        // location test checks.
        Preferences::setFileLocation ({});
        // Recursive, so a file a test made read-only no longer stops deleteRecursively from
        // removing it.
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    // Creates the missing parent folders first; a failed ASSERT here only leaves this helper, and
    // the calling test carries on.
    void writeFile (const juce::String& text) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // The "val" of every "VALUE" element in the saved file, by name.
    juce::StringPairArray savedValues() const
    {
        // false keeps keys case-sensitive, so "Scale" and "scale" stay two separate entries in the
        // unknown-keys test.
        juce::StringPairArray values (false);
        // A missing file, an unreadable file or another root tag gives an empty array, and every
        // lookup then returns an empty string.
        if (const auto xml = juce::parseXMLIfTagMatches (file, "PROPERTIES"))
            for (const auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
        return values;
    }

    struct Report
    {
        juce::String title, message;
    };

    juce::File folder;
    juce::File file;
    std::vector<Report> reports;
    Preferences::SaveFailureReporter previousReporter;
};

struct CountingListener : Preferences::Listener
{
    void preferencesChanged (Preferences&) override { ++calls; }
    int calls = 0;
};

TEST_F (PreferencesTest, TheUsersFileLivesInTheApplicationDataFolder)
{
    const auto expected = juce::File ("~/.config/Tesselby/Ostinel/OSL.prefs");
    EXPECT_EQ (Preferences::defaultFile(), expected);
    EXPECT_EQ (Preferences::fileLocation(), file) << "the tests' folder replaces it";
    Preferences::setFileLocation ({});
    EXPECT_EQ (Preferences::fileLocation(), expected);
}

// Constructing the store only reads; with no file present nothing is created, and the checks run
// while the object is still alive.
TEST_F (PreferencesTest, WithoutAFileEverythingTakesItsDefaultAndNothingIsWritten)
{
    const Preferences preferences;
    EXPECT_EQ (preferences.getFile(), file);
    EXPECT_FLOAT_EQ (preferences.getScale(), 1.0f);
    EXPECT_TRUE (preferences.getTooltips());
    EXPECT_FALSE (file.exists());
}

TEST_F (PreferencesTest, ASetterWritesAtOnceAndTellsEachListenerOnceLater)
{
    Preferences preferences;
    CountingListener first, second;
    preferences.addListener (&first);
    preferences.addListener (&second);
    // first is added twice, yet it expects exactly one call below, so a duplicate add gives no
    // second notification.
    preferences.addListener (&first);

    preferences.setTooltips (false);

    EXPECT_EQ (savedValues()["tooltips"], "0") << "written before the call returns";
    EXPECT_EQ (first.calls + second.calls, 0) << "listeners hear of it asynchronously";
    runMessageLoop (50);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_FALSE (preferences.getTooltips());

    preferences.setScale (1.25f);
    EXPECT_EQ (savedValues()["scale"], "1.25");
    EXPECT_EQ (savedValues()["tooltips"], "0");
    runMessageLoop (50);
    EXPECT_EQ (first.calls, 2);

    // Storing the value already there is no change: no save, no notification.
    const auto written = file.getLastModificationTime();
    // The timestamp is moved back ten seconds, so any rewrite would show as a changed time even on
    // a coarse filesystem clock.
    file.setLastModificationTime (written - juce::RelativeTime::seconds (10));
    preferences.setScale (1.25f);
    runMessageLoop (50);
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (file.getLastModificationTime(), written - juce::RelativeTime::seconds (10));

    // Both listeners are destroyed before preferences, which was declared first, so they must
    // leave it first.
    preferences.removeListener (&first);
    preferences.removeListener (&second);

    // A second, independent instance reads the file written by the setters above.
    const Preferences reread;
    EXPECT_FALSE (reread.getTooltips());
    EXPECT_FLOAT_EQ (reread.getScale(), 1.25f);
}

TEST_F (PreferencesTest, HoldersShareOneObjectThatLastsAsLongAsTheyDo)
{
    CountingListener inFirstEditor, inSecondEditor;
    {
        const juce::SharedResourcePointer<Preferences> first;
        const juce::SharedResourcePointer<Preferences> second;
        // Both pointers reach the same object, so a listener on either one hears a change made
        // through the other.
        ASSERT_EQ (&*first, &*second);
        first->addListener (&inFirstEditor);
        second->addListener (&inSecondEditor);

        first->setScale (1.5f);
        runMessageLoop (50);
        EXPECT_EQ (inFirstEditor.calls, 1);
        EXPECT_EQ (inSecondEditor.calls, 1);
        EXPECT_FLOAT_EQ (second->getScale(), 1.5f);

        first->removeListener (&inFirstEditor);
        second->removeListener (&inSecondEditor);
    }
    // The last holder let go; the next one reads the file afresh.
    writeFile (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"scale\" val=\"0.75\"/></PROPERTIES>");
    // The earlier holders are gone, so this builds a new instance, which reads the file just
    // written instead of keeping 1.5.
    const juce::SharedResourcePointer<Preferences> later;
    EXPECT_FLOAT_EQ (later->getScale(), 0.75f);
}

TEST_F (PreferencesTest, AListenerMayLeaveWhileItIsTold)
{
    Preferences preferences;
    struct Leaving : Preferences::Listener
    {
        // Removes itself and another listener from inside the callback, so removal must be allowed
        // while the list is being walked.
        void preferencesChanged (Preferences& p) override
        {
            ++calls;
            p.removeListener (this);
            // Whether removed was told before this removal depends on the order of calls, hence
            // the at-most-one check.
            p.removeListener (other);
        }
        Preferences::Listener* other = nullptr;
        int calls = 0;
    } leaving;
    CountingListener staying, removed;
    leaving.other = &removed;
    preferences.addListener (&leaving);
    preferences.addListener (&staying);
    preferences.addListener (&removed);

    preferences.setTooltips (false);
    runMessageLoop (50);
    // After a second change, leaving must not be called again, while staying is called both times.
    preferences.setTooltips (true);
    runMessageLoop (50);

    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (staying.calls, 2);
    EXPECT_LE (removed.calls, 1) << "told at most before it was removed";
    preferences.removeListener (&staying);
}

TEST_F (PreferencesTest, KeysItDoesNotKnowSurviveASave)
{
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
               "<VALUE name=\"tooltips\" val=\"0\"/><VALUE name=\"lastPreset\" val=\"Stadium\"/>"
               "<VALUE name=\"Scale\" val=\"7\"/></PROPERTIES>");
    Preferences preferences;
    EXPECT_FALSE (preferences.getTooltips());
    // "Scale" differs from "scale" only in case, so its 7 is ignored and the default remains.
    EXPECT_FLOAT_EQ (preferences.getScale(), 1.0f) << "keys are case-sensitive";

    // The save rewrites the whole file; the checks show that unknown and differently cased entries
    // are carried over unchanged.
    preferences.setScale (0.75f);

    const auto values = savedValues();
    EXPECT_EQ (values["lastPreset"], "Stadium");
    EXPECT_EQ (values["Scale"], "7");
    EXPECT_EQ (values["tooltips"], "0");
    EXPECT_EQ (values["scale"], "0.75");
}

TEST_F (PreferencesTest, StoredTextIsReadSafely)
{
    const auto withValues = [] (const char* scale, const char* tooltips)
    {
        return juce::String ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"scale\" val=\"") + scale +
               "\"/><VALUE name=\"tooltips\" val=\"" + tooltips + "\"/></PROPERTIES>";
    };
    struct Case
    {
        const char* name;
        juce::String fileText;
        float scale;
        bool tooltips;
    };
    // Traced expectations: a file that cannot be read gives both defaults; 40 becomes 2.0 and 0.01
    // becomes 0.5, but zero, negative numbers, words and the overflowing exponent fall back to 1.0
    // instead of being clamped; 0.98 is kept, not rounded to a step; tooltips "0" and "yes" read
    // false, while "1" and "7" read true.
    const Case cases[]{
        {"not XML", "scale=2 tooltips=0", 1.0f, true},
        {"empty", "", 1.0f, true},
        {"cut short", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"scale\" val=\"1.5\"", 1.0f, true},
        {"another root", "<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"scale\" val=\"1.5\"/></SETTINGS>", 1.0f, true},
        {"a zoom between the menu's steps", withValues ("0.98", "0"), 0.98f, false},
        {"words for values", withValues ("large", "yes"), 1.0f, false},
        {"zero", withValues ("0", "1"), 1.0f, true},
        {"negative", withValues ("-1.5", "1"), 1.0f, true},
        {"too large", withValues ("40", "1"), 2.0f, true},
        {"too small", withValues ("0.01", "7"), 0.5f, true},
        {"an exponent too long to add up", withValues ("3e99999999999", "1"), 1.0f, true},
    };

    // Each case rewrites the file and builds a fresh store, since values are read only on
    // construction.
    for (const auto& c : cases)
    {
        writeFile (c.fileText);
        const Preferences preferences;
        EXPECT_FLOAT_EQ (preferences.getScale(), c.scale) << c.name;
        EXPECT_EQ (preferences.getTooltips(), c.tooltips) << c.name;
    }
    EXPECT_TRUE (reports.empty()) << "reading reports nothing";
}

// The framework's XML reader recurses per level: a damaged file nested deep
// enough would overflow the host's stack. It is kept under another name and
// the defaults apply.
TEST_F (PreferencesTest, AFileTooDeepToReadSafelyIsSetAside)
{
    std::string text ("<?xml version=\"1.0\"?><PROPERTIES>");
    // 100000 open VALUE tags with no closing ones give the deep nesting described above.
    for (int i = 0; i < 100000; ++i)
        text += "<VALUE>";
    const juce::String deep (text);
    writeFile (deep);

    const Preferences preferences;
    EXPECT_FLOAT_EQ (preferences.getScale(), 1.0f);
    EXPECT_TRUE (preferences.getTooltips());
    // Exactly one ".damaged" file must exist, holding the original text byte for byte, so nothing
    // of the damaged file is lost.
    const auto setAside = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged");
    ASSERT_EQ (setAside.size(), 1);
    EXPECT_EQ (setAside[0].loadFileAsString(), deep);
    EXPECT_TRUE (reports.empty());
}

// The writer escapes control characters five bytes to one, so a file read
// within the reader's limit could be saved beyond it and set aside at the next
// start (found by fuzzing). A save leaves out such an entry; the rest stays.
TEST_F (PreferencesTest, ASaveAlwaysReadsBack)
{
    writeFile ("<PROPERTIES><VALUE name=\"junk\" val=\"" + juce::String::repeatedString ("\x1e", 20000) +
               "\"/><VALUE name=\"lastPreset\" val=\"Stadium\"/></PROPERTIES>");
    {
        // The store is destroyed inside this block, so any save made on letting go has finished
        // before the file is checked.
        Preferences preferences;
        preferences.setScale (1.5f);
        EXPECT_TRUE (reports.empty());
    }
    // Twenty thousand control characters at five bytes each would exceed the limit, so staying
    // within it shows the "junk" entry was dropped.
    EXPECT_LE (file.getSize(), PreferencesFile::maxFileBytes);
    const auto values = savedValues();
    EXPECT_EQ (values["scale"], "1.5");
    EXPECT_EQ (values["lastPreset"], "Stadium");
    EXPECT_FALSE (values.containsKey ("junk"));
    // A new store reads the saved file back without setting it aside and gets 1.5.
    EXPECT_FLOAT_EQ (Preferences().getScale(), 1.5f);
}

TEST_F (PreferencesTest, AFailedSaveWarnsWithThePathAndKeepsTheValue)
{
    // The message names the configured file's full path, so the user can find the file the warning
    // is about.
    const auto expectedMessage = "Something prevented us from writing your preferences to disk. Your changes might "
                                 "not be remembered the next session.\n\nPlease check the read/write permissions for "
                                 "the file \"" +
                                 file.getFullPathName() + "\" or its parent directory.";

    // A plain file where the folder should be: no user can save there.
    ASSERT_TRUE (folder.getChildFile ("Tesselby").replaceWithText ("in the way"));
    {
        // Tesselby is a plain file, so the parent folder cannot be created and every save fails.
        Preferences preferences;
        preferences.setScale (1.5f);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_EQ (reports[0].title, "Unable to save preferences");
        EXPECT_EQ (reports[0].message, expectedMessage);
        EXPECT_FLOAT_EQ (preferences.getScale(), 1.5f) << "the new zoom still applies";

        preferences.setTooltips (false);
        EXPECT_EQ (reports.size(), 2u) << "once per failed save";
    }
    EXPECT_EQ (reports.size(), 2u) << "letting go saves without reporting";
}

TEST_F (PreferencesTest, AReadOnlyFileIsNeitherReplacedNorSilentlyIgnored)
{
    const juce::String original = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"scale\" val=\"1.0\"/></PROPERTIES>";
    writeFile (original);
    // TearDown's recursive setReadOnly(false) undoes this, so the folder can still be deleted.
    ASSERT_TRUE (file.setReadOnly (true));

    {
        Preferences preferences;
        preferences.setScale (1.25f);
        ASSERT_EQ (reports.size(), 1u);
        // Only the quoted path is checked here; the title and full wording are covered by the
        // previous test.
        EXPECT_TRUE (reports[0].message.contains ("\"" + file.getFullPathName() + "\""));
        EXPECT_FLOAT_EQ (preferences.getScale(), 1.25f);
        runMessageLoop (3300); // past the properties file's own save timer
    }
    EXPECT_EQ (file.loadFileAsString(), original) << "neither the save timer nor letting go replaced it";
}
} // namespace
