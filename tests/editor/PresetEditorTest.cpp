// The presets in the editor: the menu's lists and actions, the bar's name
// and arrows, saving and deleting user presets (in the temporary data folder
// every test program uses).

#include "editor/EditorTestSupport.h"

#include "editor/MainPanel.h"
#include "editor/OstinelEditor.h"
#include "plugin/OstinelProcessor.h"
#include "prefs/UserPresets.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editortest;

namespace
{
struct Item
{
    juce::String text;
    bool ticked, enabled;
    std::function<void()> action;
};

// The items of a menu, headers and separators left out.
std::vector<Item> itemsOf (juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto& item = it.getItem(); !item.isSeparator && !item.isSectionHeader)
            items.push_back ({item.text, item.isTicked, item.isEnabled, item.action});
    return items;
}

const Item& itemNamed (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return item;
    ADD_FAILURE() << "no item " << text;
    return items.front();
}

class PresetEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserPresets::defaultFolder().deleteRecursively();
        editor.reset (dynamic_cast<OstinelEditor*> (rig.processor.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        UserPresets::defaultFolder().deleteRecursively();
    }

    MainPanel& gui() { return editor->getGUI(); }
    PresetMenu& menu() { return gui().getPresetMenu(); }
    std::vector<Item> presetItems()
    {
        auto m = menu().build();
        return itemsOf (m);
    }
    juce::String shownName()
    {
        runMessageLoop (2 * RefreshClock::intervalMs + 10);
        return gui().getPresetBar().getShownName();
    }

    ScopedTemporaryPreferences prefs;
    ProcessorRig rig;
    std::unique_ptr<OstinelEditor> editor;
};
} // namespace

TEST_F (PresetEditor, MenuListsEveryProgramAndSelectsIt)
{
    auto items = presetItems();
    const int programs = rig.processor.getNumPrograms();
    // The programs, "no presets saved yet", save and delete.
    ASSERT_EQ (items.size(), static_cast<size_t> (programs) + 3u);
    for (int p = 0; p < programs; ++p)
    {
        EXPECT_EQ (items[static_cast<size_t> (p)].text, rig.processor.getProgramName (p));
        EXPECT_EQ (items[static_cast<size_t> (p)].ticked, p == 0);
    }
    EXPECT_FALSE (items[static_cast<size_t> (programs)].enabled);
    EXPECT_TRUE (itemNamed (items, PresetMenu::saveItemText).enabled);
    EXPECT_FALSE (itemNamed (items, PresetMenu::deleteItemText).enabled);

    itemNamed (items, "Dembow").action();
    EXPECT_EQ (rig.processor.getCurrentPresetName(), "Dembow");
    EXPECT_EQ (shownName(), "Dembow");
    EXPECT_TRUE (itemNamed (presetItems(), "Dembow").ticked);

    // A knob turned since the preset: the name carries the changed mark,
    // until the sound is the preset's again.
    EXPECT_FALSE (gui().getPresetBar().isShownChanged());
    const float before = rig.plain ("tilt");
    rig.setPlain ("tilt", 0.5f);
    shownName();
    EXPECT_TRUE (gui().getPresetBar().isShownChanged());
    rig.setPlain ("tilt", before);
    shownName();
    EXPECT_FALSE (gui().getPresetBar().isShownChanged());
}

TEST_F (PresetEditor, BarFollowsProgramsTheHostSelectsOnAnyThread)
{
    EXPECT_EQ (shownName(), "Default");
    std::thread ([this] { rig.processor.setCurrentProgram (4); }).join();
    EXPECT_EQ (shownName(), rig.processor.getProgramName (4));
    // The knobs learn the values on the message thread too.
    EXPECT_EQ (rig.plain ("clappers"),
               rig.parameter ("clappers").convertFrom0to1 (rig.processor.getProgram (4)->values[4]));
}

TEST_F (PresetEditor, ArrowsStepThroughProgramsThenUserPresetsAndRoundAgain)
{
    const int programs = rig.processor.getNumPrograms();
    auto& bar = gui().getPresetBar();
    const auto press = [] (FilmStripButton& button)
    {
        button.mouseDown (mouseEvent (button, {5.0f, 5.0f}));
        button.mouseUp (mouseEvent (button, {5.0f, 5.0f}));
    };

    press (bar.getPreviousButton());
    EXPECT_EQ (rig.processor.getCurrentProgram(), programs - 1); // round from the first to the last
    EXPECT_FALSE (bar.getPreviousButton().isLatched());
    press (bar.getNextButton());
    EXPECT_EQ (rig.processor.getCurrentProgram(), 0);
    press (bar.getNextButton());
    EXPECT_EQ (shownName(), rig.processor.getProgramName (1));

    // With a user preset saved, the last program leads to it, and it to the first.
    ASSERT_EQ (menu().saveCurrent ("Mine"), "");
    rig.processor.setCurrentProgram (programs - 1);
    press (bar.getNextButton());
    EXPECT_TRUE (rig.processor.isUserPresetCurrent());
    EXPECT_EQ (shownName(), "Mine");
    press (bar.getNextButton());
    EXPECT_FALSE (rig.processor.isUserPresetCurrent());
    EXPECT_EQ (rig.processor.getCurrentProgram(), 0);
}

TEST_F (PresetEditor, SaveLoadAndDeleteAUserPreset)
{
    rig.processor.setCurrentProgram (6);
    rig.setPlain ("pitch", -4.0f); // a knob turned after the program: the save keeps it
    ASSERT_EQ (menu().saveCurrent ("  Big / Room  "), "");
    EXPECT_EQ (shownName(), "Big / Room");
    EXPECT_TRUE (UserPresets::defaultFolder().getChildFile ("Big - Room.xml").existsAsFile());

    rig.processor.setCurrentProgram (0);
    auto items = presetItems();
    ASSERT_FALSE (itemNamed (items, "Big / Room").ticked);
    itemNamed (items, "Big / Room").action();
    EXPECT_TRUE (rig.processor.isUserPresetCurrent());
    EXPECT_FLOAT_EQ (rig.plain ("pitch"), -4.0f);
    EXPECT_FLOAT_EQ (rig.plain ("sound"),
                     rig.parameter ("sound").convertFrom0to1 (rig.processor.getProgram (6)->values[5]));

    items = presetItems();
    EXPECT_TRUE (itemNamed (items, "Big / Room").ticked);
    EXPECT_TRUE (itemNamed (items, PresetMenu::deleteItemText).enabled);
    EXPECT_EQ (menu().deleteCurrent(), "");
    EXPECT_FALSE (UserPresets::defaultFolder().getChildFile ("Big - Room.xml").exists());
    EXPECT_FALSE (itemNamed (presetItems(), PresetMenu::deleteItemText).enabled);
    // The sound stays as it was.
    EXPECT_FLOAT_EQ (rig.plain ("pitch"), -4.0f);

    EXPECT_NE (menu().saveCurrent (" \t "), ""); // a name is needed
}

TEST_F (PresetEditor, UnreadableFilesShowDisabledWithTheirReason)
{
    const auto folder = UserPresets::defaultFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    folder.getChildFile ("broken.xml").replaceWithText ("<KV-7 name=\"Broken\"><PARAM");
    ASSERT_EQ (menu().saveCurrent ("Fine"), "");

    const auto items = presetItems();
    const auto broken =
        std::find_if (items.begin(), items.end(),
                      [] (const Item& item) { return item.text.startsWith ("broken.xml (unreadable: damaged"); });
    ASSERT_NE (broken, items.end());
    EXPECT_FALSE (broken->enabled);
    EXPECT_TRUE (itemNamed (items, "Fine").enabled);

    // A file damaged after the menu was built: choosing it changes nothing.
    const auto before = rig.processor.getCurrentPresetName();
    folder.getChildFile ("Fine.xml").replaceWithText ("garbage");
    EXPECT_NE (menu().applyUserPreset (folder.getChildFile ("Fine.xml")), "");
    EXPECT_EQ (rig.processor.getCurrentPresetName(), before);
}
