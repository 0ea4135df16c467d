// The plug-in window: opening and closing, the window sizes and the menu, the
// panel's click targets, the sound selector, the step row, the pad and the
// display.

#include "EditorTestSupport.h"
#include "support/FakePlayHead.h"
#include "support/FixtureLibrary.h"
#include "support/MessageLoop.h"

#include "editor/ClapperVisualization.h"
#include "editor/LoadingProgress.h"
#include "editor/OstinelEditor.h"
#include "editor/PanelLayout.h"
#include "editor/StepButtons.h"
#include "editor/TriggerPad.h"
#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

using namespace editortest;

namespace
{
// Hands ownership of the processor's new editor to a unique_ptr, so each test's editor is deleted
// when it goes out of scope. The dynamic_cast yields null if the editor is not an OstinelEditor.
std::unique_ptr<OstinelEditor> openEditor (OstinelProcessor& processor)
{
    return std::unique_ptr<OstinelEditor> (dynamic_cast<OstinelEditor*> (processor.createEditor()));
}

// The menu's items as shown: text, ticked, enabled, whether choosing does something.
struct ShownItem
{
    juce::String text;
    bool ticked;
    bool enabled;
    bool hasAction;
    // Points into the sub-menu owned by the menu that was walked, so it stays usable only while
    // that menu lives unchanged.
    juce::PopupMenu* subMenu;
};

// Collects each non-separator item in order, so an index counts only real entries. With Presets, a
// separator, Show Tooltips, Window Size and Version, index 2 is Window Size and index 3 is
// Version.
std::vector<ShownItem> itemsOf (juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        // hasAction records whether choosing the item runs code; the other fields are copied
        // straight from the item.
        items.push_back ({item.text, item.isTicked, item.isEnabled, item.action != nullptr, item.subMenu.get()});
    }
    return items;
}

// Plays a few blocks with the host's transport running.
class FakePlayHeadRig
{
public:
    // Prepares 48 kHz, 512-sample blocks and a running 4/4 transport at 120 bpm, positioned at ppq
    // 1.3. It then attaches the play head and runs two blocks, so the processor has read the
    // running transport before the test queries it.
    explicit FakePlayHeadRig (OstinelProcessor& p)
        : processor (p)
    {
        processor.prepareToPlay (48000.0, 512);
        playHead.info.setIsPlaying (true);
        playHead.info.setBpm (120.0);
        playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
        playHead.info.setPpqPosition (1.3);
        processor.setPlayHead (&playHead);
        processBlock();
        processBlock();
    }

    // The play head is a member and dies with the rig, so it is detached here to keep the
    // processor from holding a pointer to it afterwards.
    ~FakePlayHeadRig() { processor.setPlayHead (nullptr); }

    // Stopping takes effect only once a block has run, so the processor reads the stopped
    // transport before the caller goes on.
    void stop()
    {
        playHead.info.setIsPlaying (false);
        processBlock();
    }

private:
    // Each block gets a fresh stereo buffer of 512 samples, matching the size passed to
    // prepareToPlay, and empty MIDI.
    void processBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    OstinelProcessor& processor;
    FakePlayHead playHead;
};

// prefs is declared before rig, so the temporary preferences exist before the processor is built
// and are torn down only after it, because members are destroyed in reverse order.
class EditorShell : public ::testing::Test
{
protected:
    ScopedTemporaryPreferences prefs;
    ProcessorRig rig;
};
} // namespace

// On even rounds with a screen, the editor gets a real window and the loop runs before it is
// destroyed. On odd rounds and headless runs, an editor that never had a peer is destroyed. Each
// round starts at the base size of 800 × 650.
TEST_F (EditorShell, OpensAndClosesManyTimesWithAndWithoutAWindow)
{
    for (int round = 0; round < 20; ++round)
    {
        auto editor = openEditor (rig.processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 800);
        EXPECT_EQ (editor->getHeight(), 650);
        if (displayAvailable() && round % 2 == 0)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            // Lets the messages posted while the window opens run while the editor still exists.
            runMessageLoop (20);
        }
        runMessageLoop (5);
    }
}

// The window size is 800 × 650 times the scale, rounded up. At 0.75, 650 × 0.75 = 487.5 gives 488;
// at 1.25, 812.5 gives 813. The last case returns to 1.0 to check that the base size comes back.
TEST_F (EditorShell, WindowSizeFollowsTheScalePreference)
{
    auto editor = openEditor (rig.processor);
    struct Case
    {
        float scale;
        int width;
        int height;
    };
    for (const auto c : {Case{0.75f, 600, 488}, Case{1.25f, 1000, 813}, Case{1.5f, 1200, 975}, Case{1.0f, 800, 650}})
    {
        prefs.get().setScale (c.scale);
        // The editor resizes only after the preference change reaches it through the message loop,
        // so the test waits for the width before reading anything else.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->getWidth() == c.width; }, 2000)) << c.scale;
        EXPECT_EQ (editor->getHeight(), c.height) << c.scale;
        EXPECT_FLOAT_EQ (editor->currentScale(), c.scale);
        // The panel keeps its logical size; only the transform changes.
        EXPECT_EQ (editor->getGUI().getBounds(), juce::Rectangle<int> (0, 0, 800, 650));
    }
}

// A stored scale of 0.98 is used as is, giving 800 × 0.98 = 784 wide, rather than snapped to 100%.
TEST_F (EditorShell, NearScaleKeepsItsTransformWhileTheMenuTicksTheNearestSize)
{
    prefs.get().setScale (0.98f);
    auto editor = openEditor (rig.processor);
    EXPECT_NEAR (editor->currentScale(), 0.98f, 1e-6f);
    EXPECT_EQ (editor->getWidth(), 784);

    // buildMenu is called without showing the menu, so its items can be read directly.
    auto menu = editor->getGUI().buildMenu();
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 4u);
    ASSERT_NE (items[2].subMenu, nullptr);
    const auto sizes = itemsOf (*items[2].subMenu);
    // The menu offers the sizes that fit the main screen, from the smallest up.
    const char* labels[]{"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    // Without a primary display, all seven labels are expected. With one, 50% is always counted
    // and each larger scale is counted when both rounded-up sides fit the user area. A 1920 × 1040
    // area takes 150% (1200 × 975) but not 175% (1400 × 1138), giving five sizes.
    size_t fitting = std::size (labels);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const auto room = display->userArea;
        fitting = 1;
        for (const auto scale : {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
            if (std::ceil (800 * scale) <= static_cast<float> (room.getWidth()) &&
                std::ceil (650 * scale) <= static_cast<float> (room.getHeight()))
                ++fitting;
    }
    ASSERT_EQ (sizes.size(), fitting);
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_EQ (sizes[i].text, labels[i]);
        // Index 2 is 100%, the size nearest to 0.98.
        EXPECT_EQ (sizes[i].ticked, i == 2) << labels[i];
        // The ticked size has no action, so choosing it rewrites nothing.
        EXPECT_EQ (sizes[i].hasAction, i != 2) << labels[i];
    }
}

// Fresh preferences start with tooltips on, so the first round finds the item ticked and turns it
// off, and the second round turns it back on. The menu is rebuilt each round so the tick reflects
// the stored preference.
TEST_F (EditorShell, MenuTogglesTooltipsAndShowsTheVersionDisabled)
{
    auto editor = openEditor (rig.processor);
    for (const bool expected : {false, true})
    {
        auto menu = editor->getGUI().buildMenu();
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Presets");
        ASSERT_TRUE (it.next() && it.getItem().isSeparator);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Show Tooltips");
        EXPECT_EQ (it.getItem().isTicked, !expected);
        // Running the item's action directly writes the preference without opening the menu.
        it.getItem().action();
        EXPECT_EQ (prefs.get().getTooltips(), expected);
    }

    auto menu = editor->getGUI().buildMenu();
    const auto items = itemsOf (menu);
    EXPECT_EQ (items[2].text, "Window Size");
    EXPECT_TRUE (items[2].enabled);
    // The version macro is a string literal, so it joins "Version: " at compile time.
    EXPECT_EQ (items[3].text, "Version: " JucePlugin_VersionString);
    EXPECT_FALSE (items[3].enabled);
}

// Both processors read the same shared preferences, so a size chosen from editor a's menu must
// also resize editor b, which was never touched.
TEST_F (EditorShell, ChoosingASizeStoresItAndResizesEveryOpenEditor)
{
    ProcessorRig second;
    auto a = openEditor (rig.processor);
    auto b = openEditor (second.processor);
    auto menu = a->getGUI().buildMenu();
    const auto sizes = itemsOf (*itemsOf (menu)[2].subMenu);
    juce::PopupMenu::MenuItemIterator it (*itemsOf (menu)[2].subMenu);
    // Five calls to next reach the fifth size, counting 50%, 75%, 100%, 125% and 150%.
    for (int i = 0; i <= 4; ++i)
        it.next();
    EXPECT_EQ (it.getItem().text, "150%");
    // Calling the action stands in for choosing the item with the mouse.
    it.getItem().action();
    EXPECT_FLOAT_EQ (prefs.get().getScale(), 1.5f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return a->getWidth() == 1200 && b->getWidth() == 1200; }, 2000));
    EXPECT_EQ (b->getHeight(), 975);
}

// Each click is one gesture around its write: hosts recording automation
// (write, touch, latch) keep only changes inside gestures.
TEST_F (EditorShell, RingAndHiddenTargetsWriteInsideOneGestureEach)
{
    // The counter is attached before any click, so it sees every gesture and write the clicks
    // make.
    auto editor = openEditor (rig.processor);
    auto& clappers = editor->getGUI().getClappersComponent();
    GestureCounter gestures (rig.parameter ("clappers"));

    struct Case
    {
        juce::Point<int> centre;
        float clapperCount;
    };
    // Each case is a point in the clappers component and the clapper count its hidden target
    // writes. The press at (8, 8) is given in the target's own coordinates, not the panel's.
    for (const auto c : {Case{{54, 4}, 4.0f}, Case{{116, 35}, 8.0f}, Case{{10, 35}, 1.0f}})
    {
        auto* target = clappers.getComponentAt (c.centre);
        ASSERT_NE (dynamic_cast<HiddenButton*> (target), nullptr) << c.centre.toString();
        target->mouseDown (mouseEvent (*target, {8.0f, 8.0f}));
        EXPECT_FLOAT_EQ (rig.plain ("clappers"), c.clapperCount);
    }
    // The top of the ring has no target: the knob lies there.
    EXPECT_EQ (clappers.getComponentAt (juce::Point<int> (63, 11)), &clappers.getKnob());
    // Three clicks must give exactly three gestures, each wrapping a single write, with nothing
    // written outside a gesture.
    EXPECT_EQ (gestures.begins, 3);
    EXPECT_EQ (gestures.ends, 3);
    EXPECT_EQ (gestures.changes, 3);
    EXPECT_EQ (gestures.changesOutsideGestures, 0);

    // Left of the close-mic switch writes 0, right of it 1; the pattern marks A and B.
    auto& gui = editor->getGUI();
    // Counts gestures on close_mic_balance only; the pattern clicks do not reach it.
    GestureCounter micGestures (rig.parameter ("close_mic_balance"));
    struct Target
    {
        juce::Point<int> at;
        const char* id;
        float value;
    };
    for (const auto t : {Target{{90, 240}, "close_mic_balance", 0.0f}, Target{{200, 240}, "close_mic_balance", 1.0f},
                         Target{{135, 573}, "pattern", 1.0f}, Target{{100, 573}, "pattern", 0.0f}})
    {
        auto* target = dynamic_cast<HiddenButton*> (gui.getComponentAt (t.at));
        ASSERT_NE (target, nullptr) << t.id << " " << t.at.toString();
        // Setting the opposite value first means the click must change the parameter for the check
        // to pass. This preset write happens outside any gesture, which is why only begins and
        // ends are checked for the close-mic switch below.
        rig.parameter (t.id).setValueNotifyingHost (1.0f - t.value);
        target->mouseDown (mouseEvent (*target, {1.0f, 1.0f}));
        EXPECT_FLOAT_EQ (rig.parameter (t.id).getValue(), t.value);
    }
    // Two close-mic clicks mean two gestures, each opened and closed.
    EXPECT_EQ (micGestures.begins, 2);
    EXPECT_EQ (micGestures.ends, 2);
}

// A point two pixels inside the shine's corner lies outside the display, so it must resolve to
// some component other than the shine. The centre point (400, 150) lies inside the display's
// 262…538 × 92…212, so it must hit the display or one of its children.
TEST_F (EditorShell, ClicksOnTheShineFallThroughAndTheDisplayLiesAbove)
{
    auto editor = openEditor (rig.processor);
    auto& gui = editor->getGUI();
    const auto shine = ostinel::layout::get (ostinel::layout::Control::displayShine).bounds;
    // Inside the shine, outside the display (262…538 × 92…212).
    const juce::Point<int> edge (shine.x + 2, shine.y + 2);
    EXPECT_NE (gui.getComponentAt (edge), &gui.getDisplayShine());
    EXPECT_FALSE (gui.getDisplayShine().isEnabled());
    const auto* atCentre = gui.getComponentAt (juce::Point<int> (400, 150));
    EXPECT_TRUE (atCentre == &gui.getDisplay() || gui.getDisplay().isParentOf (atCentre));
}

TEST_F (EditorShell, SoundSelectionFollowsAutomationAndControlClickSelectsBasic)
{
    // The sound is set before the editor opens, so the selector must pick up the stored value when
    // it is created.
    rig.setPlain ("sound", 3.0f);
    auto editor = openEditor (rig.processor);
    auto& selector = editor->getGUI().getSoundSelector();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (selector.getButton (i).isSelected(), i == 3);
    // 0.8 is the lit level of a selected button with no flash.
    EXPECT_FLOAT_EQ (selector.getButton (3).litLevel(), 0.8f);

    // Automation from another thread moves the selection.
    std::thread host ([&] { rig.setPlain ("sound", 1.0f); });
    // Joining makes sure the write has finished before the tick. The selection moves only on the
    // selector's timer tick, not when the parameter is written.
    host.join();
    selector.timerCallback();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (selector.getButton (i).isSelected(), i == 1);

    // A click on Soft selects it; control-click on it selects Basic. Each
    // click is one gesture around its write.
    GestureCounter gestures (rig.parameter ("sound"));
    auto& soft = selector.getButton (2);
    soft.mouseDown (mouseEvent (soft, {5.0f, 5.0f}));
    EXPECT_FLOAT_EQ (rig.plain ("sound"), 2.0f);
    {
        // Scoped, so the control key is cleared again before any later event is built.
        const ScopedModifiers ctrl (juce::ModifierKeys::ctrlModifier);
        soft.mouseDown (mouseEvent (soft, {5.0f, 5.0f}));
    }
    // A control-click writes 0 (Basic) even though the button pressed was Soft.
    EXPECT_FLOAT_EQ (rig.plain ("sound"), 0.0f);
    // The tick is needed before the selection reflects the write.
    selector.timerCallback();
    EXPECT_TRUE (selector.getButton (0).isSelected());
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (gestures.changesOutsideGestures, 0);
}

TEST_F (EditorShell, ASoundButtonFlashFadesInSixTicks)
{
    auto editor = openEditor (rig.processor);
    auto& selector = editor->getGUI().getSoundSelector();
    selector.noteTriggered (2); // Soft, while Basic is selected
    auto& soft = selector.getButton (2);
    // From a trigger, each tick lowers the flash by 1/6, from 5/6 after the first tick to 0 after
    // the sixth.
    const float painted[]{0.8333f, 0.6667f, 0.5f, 0.3333f, 0.1667f, 0.0f};
    for (const auto level : painted)
    {
        soft.timerCallback();
        EXPECT_NEAR (soft.getFlash(), level, 1e-3f);
    }
    EXPECT_NEAR (soft.litLevel(), 0.0f, 1e-6f);
    selector.noteTriggered (2);
    soft.timerCallback();
    EXPECT_NEAR (soft.litLevel(), 0.3333f, 1e-3f); // the peak an unselected button paints
    // Basic stays selected and keeps its plain lit level; the flash on Soft does not affect it.
    EXPECT_FLOAT_EQ (selector.getButton (0).litLevel(), 0.8f);
}

// Steps are 30 pixels wide: x = 29 is still step 0, x = 30 starts step 1, and x = 479 gives 479 /
// 30 ≈ 15.97, which is step 15. Negative x clamps to 0, and 600, which would be step 20, clamps to
// 15.
TEST (StepRow, StepUnderTheMouseIsClampedToTheRow)
{
    EXPECT_EQ (StepButtons::stepAt (-5), 0);
    EXPECT_EQ (StepButtons::stepAt (0), 0);
    EXPECT_EQ (StepButtons::stepAt (29), 0);
    EXPECT_EQ (StepButtons::stepAt (30), 1);
    EXPECT_EQ (StepButtons::stepAt (479), 15);
    EXPECT_EQ (StepButtons::stepAt (600), 15);
}

// Shift gives 3, control 2 and alt 1, with shift winning over control and control over alt,
// whatever the step holds. With no modifier, a lit step clears to 0 and a dark step gets accent +
// 1, so accent 0 writes 1 and accent 2 writes 3.
TEST (StepRow, ModifiersChooseTheLevel)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        int modifiers;
        int current;
        int accent;
        int level;
    };
    const Case cases[]{
        {M::shiftModifier, 0, 0, 3},
        {M::shiftModifier | M::ctrlModifier, 1, 0, 3},
        {M::ctrlModifier, 3, 2, 2},
        {M::ctrlModifier | M::altModifier, 0, 0, 2},
        {M::altModifier, 2, 2, 1},
        {0, 2, 0, 0},
        {0, 0, 0, 1},
        {0, 0, 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ (StepButtons::levelForPress (M (c.modifiers), c.current, c.accent), c.level)
            << c.modifiers << " " << c.current << " " << c.accent;
}

TEST_F (EditorShell, StepRowWritesFillsDragsAndLightsThePlayingStep)
{
    // The accent is 2, so a plain press on a dark step writes 3.
    rig.setPlain ("auto_rhythm", 1.0f);
    rig.setPlain ("accent", 2.0f);
    auto editor = openEditor (rig.processor);
    auto& row = editor->getGUI().getStepButtons();

    // A press on step 2 (dark) writes accent + 1 = 3, and a fast drag to
    // step 9 fills 3…8 too.
    row.mouseDown (mouseEvent (row, {65.0f, 20.0f}));
    // x = 65 is step 2 and x = 275 is step 9. A single drag event jumps over steps 3 to 8, which
    // must still be filled.
    row.mouseDrag (mouseEvent (row, {275.0f, 20.0f}));
    row.mouseUp (mouseEvent (row, {275.0f, 20.0f}));
    for (int step = 0; step < 16; ++step)
    {
        // The default pattern has level 2 at steps 4 and 12. Step 4 lies inside the filled range
        // and becomes 3, so only step 12 keeps its 2.
        const auto expected = step >= 2 && step <= 9 ? 3.0f : step == 4 || step == 12 ? 2.0f : 0.0f;
        EXPECT_FLOAT_EQ (rig.plain (("step_0_" + juce::String (step)).toRawUTF8()), expected) << step;
    }

    // Transport stopped: lights show levels only.
    EXPECT_EQ (row.lightFrame (2), 3);
    EXPECT_EQ (row.lightFrame (0), 0);

    // Transport running: the playing step is one frame brighter.
    FakePlayHeadRig transport (rig.processor);
    ASSERT_TRUE (rig.processor.isHostPlaying());
    // The playing step is read from the sequencer rather than fixed, since it depends on the play
    // head's position.
    const auto playing = rig.processor.getSequencer().getCurrentStep();
    for (int step = 0; step < 16; ++step)
    {
        const auto level = static_cast<int> (rig.plain (("step_0_" + juce::String (step)).toRawUTF8()));
        EXPECT_EQ (row.lightFrame (step), step == playing ? level + 1 : level) << step;
    }

    // With the rhythm off the pattern still shows, dimmed, without the
    // playing step, and a press still edits it.
    rig.setPlain ("auto_rhythm", 0.0f);
    EXPECT_TRUE (row.isDimmed());
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ (row.lightFrame (step), static_cast<int> (rig.plain (("step_0_" + juce::String (step)).toRawUTF8())))
            << step;
    // Stopping first keeps the press below from meeting a running transport.
    transport.stop();
    GestureCounter gestures (rig.parameter ("step_0_0"));
    // x = 5 is step 0, which is dark. With accent 2, a plain press writes 3 once released.
    row.mouseDown (mouseEvent (row, {5.0f, 20.0f}));
    EXPECT_EQ (row.getPressedStep(), 0);
    row.mouseUp (mouseEvent (row, {5.0f, 20.0f}));
    EXPECT_FLOAT_EQ (rig.plain ("step_0_0"), 3.0f);
    EXPECT_EQ (row.lightFrame (0), 3);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.changesOutsideGestures, 0);
}

TEST_F (EditorShell, StepLightsAreDimmedNotDarkWithTheRhythmOff)
{
    auto editor = openEditor (rig.processor);
    auto& row = editor->getGUI().getStepButtons();
    // The summed brightness of step 4's light (level 2 by default) and of
    // step 0's (level 0) as the row paints them.
    const auto brightness = [&row] (int step)
    {
        // Each call takes a fresh snapshot, so it reflects the parameters as they stand at that
        // moment.
        const auto image = row.createComponentSnapshot (row.getLocalBounds(), false, 1.0f);
        const auto& light = ostinel::layout::steps::light;
        float sum = 0.0f;
        for (int y = light.y; y < light.bottom(); ++y)
            for (int x = light.x; x < light.right(); ++x)
                sum += image.getPixelAt (x + step * ostinel::layout::steps::pitch, y).getBrightness();
        return sum;
    };

    rig.setPlain ("auto_rhythm", 1.0f);
    row.timerCallback();
    const auto litOn = brightness (4);
    const auto darkOn = brightness (0);
    rig.setPlain ("auto_rhythm", 0.0f);
    const auto litOff = brightness (4);
    // The empty step must be unchanged, and the lit step must keep more than a quarter of its
    // on-to-dark brightness gap.
    EXPECT_EQ (brightness (0), darkOn) << "an empty step looks the same either way";
    EXPECT_LT (litOff, litOn);
    EXPECT_GT (litOff, darkOn + 0.25f * (litOn - darkOn)) << "the pattern still shows";
}

TEST (TriggerPadTest, VelocityAndFlashFollowTheDistanceFromTheCentre)
{
    struct Case
    {
        juce::Point<int> at;
        int velocity;
        float flash;
    };
    // The centre (57, 28) gives full velocity and flash. 25 pixels to the right gives 63 and 0.75.
    // Both corners give velocity 0 with the flash at 0.5.
    for (const auto c :
         {Case{{57, 28}, 127, 1.0f}, Case{{82, 28}, 63, 0.75f}, Case{{0, 0}, 0, 0.5f}, Case{{113, 61}, 0, 0.5f}})
    {
        EXPECT_EQ (TriggerPad::velocityAt (c.at), c.velocity) << c.at.toString();
        EXPECT_FLOAT_EQ (TriggerPad::flashLevelAt (c.at), c.flash) << c.at.toString();
    }
}

TEST_F (EditorShell, PadFlashHoldsThenFadesAndARequestDuringThePreviewIsDropped)
{
    // The processor is prepared so the blocks run later can start and advance the preview.
    rig.processor.prepareToPlay (48000.0, 512);
    auto editor = openEditor (rig.processor);
    auto& pad = editor->getGUI().getTriggerPad();
    pad.mouseDown (mouseEvent (pad, {57.0f, 28.0f}));
    EXPECT_TRUE (pad.isPressed());
    EXPECT_FLOAT_EQ (pad.getFlashLevel(), 1.0f);
    pad.mouseUp (mouseEvent (pad, {57.0f, 28.0f}));
    // Three ticks after release leave the flash at full, and seven more bring it to 0.
    for (int tick = 0; tick < 3; ++tick)
        pad.timerCallback();
    EXPECT_FLOAT_EQ (pad.getFlashLevel(), 1.0f); // held for 0.1 s
    for (int tick = 0; tick < 7; ++tick)
        pad.timerCallback();
    EXPECT_FLOAT_EQ (pad.getFlashLevel(), 0.0f);

    // The first request plays; a second one while its note lasts only flashes.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // This block starts the preview requested by the first press.
    rig.processor.processBlock (buffer, midi);
    ASSERT_GT (rig.processor.getPreviewSamplesLeft(), 0);
    const auto left = rig.processor.getPreviewSamplesLeft();
    pad.mouseDown (mouseEvent (pad, {57.0f, 28.0f}));
    pad.mouseUp (mouseEvent (pad, {57.0f, 28.0f}));
    EXPECT_FLOAT_EQ (pad.getFlashLevel(), 1.0f);
    rig.processor.processBlock (buffer, midi);
    // The second press did not restart the note: exactly the 64 samples of this block were
    // consumed from what was left.
    EXPECT_EQ (rig.processor.getPreviewSamplesLeft(), left - 64);
}

TEST (Display, LoadingBarAndFailedLoad)
{
    // 357 / 714 is one half, and the bar fills at most 236 of the 276 pixels, so half fills 118.
    EXPECT_EQ (LoadingProgress::fillWidth (357.0f / 714.0f, 276), 118);
    EXPECT_EQ (LoadingProgress::fillWidth (0.0f, 276), 0);
    EXPECT_EQ (LoadingProgress::fillWidth (1.0f, 276), 236);

    // The folder does not exist, and the test asserts the failed state straight after
    // construction.
    SampleManager missing (juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("no-such-ostinel-data")
                               .getChildFile ("OSLData.bin"));
    ASSERT_EQ (missing.getState(), SampleManager::failed);
    LoadingProgress page (missing);
    page.setSize (276, 120);
    juce::Image image (juce::Image::ARGB, 276, 120, true);
    juce::Graphics g (image);
    page.paintEntireComponent (g, false);
    // The three lines of the message are inked over far more rows below the
    // bar than the one line of "LOADING..." would be.
    int inkedRows = 0;
    // Rows 52 to 119 are scanned, and a row counts as inked if any pixel in it is not fully
    // transparent.
    for (int y = 52; y < 120; ++y)
    {
        bool inked = false;
        for (int x = 0; x < 276 && !inked; ++x)
            inked = image.getPixelAt (x, y).getAlpha() > 0;
        inkedRows += inked ? 1 : 0;
    }
    EXPECT_GT (inkedRows, 25);
    EXPECT_TRUE (missing.getErrorMessage().startsWith ("Missing file:"));
}

// The Standalone is prepared only once an audio device runs: without one it
// loads its claps all the same and its display says why nothing plays.
TEST (Display, TheStandaloneWithoutAnAudioDeviceLoadsAndSaysSo)
{
    ScopedTemporaryPreferences prefs;
    const juce::TemporaryFile library;
    writeFixtureLibrary (library.getFile(), 8, [] (int, int, int) { return 0.25f; });
    SampleManager::setDefaultDataFileOverride (library.getFile());

    // The wrapper type is reset straight after construction so later processors are not built as
    // Standalone. The data-file override is likewise pointed back at an absent library.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto standalone = std::make_unique<OstinelProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    SampleManager::setDefaultDataFileOverride (absentLibrary());

    auto& manager = standalone->getSampleManager();
    ASSERT_TRUE (manager.waitUntilLoadingEnds (20000));
    EXPECT_EQ (manager.getState(), SampleManager::loaded);

    auto editor = openEditor (*standalone);
    auto& display = editor->getGUI().getDisplay();
    auto* page = dynamic_cast<LoadingProgress*> (display.getScreen (0));
    ASSERT_NE (page, nullptr);

    // Each step changes the audio device state, runs one display tick, and then checks the
    // no-device notice. While no device runs, the display must stay on screen 0.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool noDevice;
    } steps[]{
        {"no device yet", [] {}, true},
        {"a device starts", [&] { standalone->prepareToPlay (48000.0, 512); }, false},
        {"the device stops", [&] { standalone->releaseResources(); }, true},
    };
    for (const auto& step : steps)
    {
        step.change();
        display.timerCallback();
        EXPECT_EQ (page->showsNoAudioDevice(), step.noDevice) << step.what;
        if (step.noDevice)
        {
            EXPECT_EQ (display.getCurrentMode(), 0) << step.what;
        }
    }

    // The editor is destroyed before the processor it was created from.
    editor.reset();
    standalone.reset();
}

TEST (Display, RoomGeometry)
{
    constexpr float W = 276.0f;
    // With second argument 0 and third 0.5, the room is 20 pixels wide, spanning 129 to 149. With
    // 1 and 0, it fills the screen less one pixel on each side, so its left edge is 1 and its
    // width is 274.
    const auto narrow = ClapperVisualization::roomGeometry (W, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (narrow.left, 129.0f);
    EXPECT_FLOAT_EQ (narrow.left + narrow.width, 149.0f);

    const auto wide = ClapperVisualization::roomGeometry (W, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ (wide.left, 1.0f);
    EXPECT_FLOAT_EQ (wide.width, W - 2.0f);

    // A narrow crowd at the far left is pushed inside the screen.
    const auto atEdge = ClapperVisualization::roomGeometry (W, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ (atEdge.left, 1.0f);
    EXPECT_FLOAT_EQ (ClapperVisualization::roomGeometry (W, 0.25f, 0.0f).width, W - 2.0f);
}

TEST_F (EditorShell, EightWideClappersSitAtTheEdgesAndFlashesDecay)
{
    rig.setPlain ("clappers", 8.0f);
    rig.setPlain ("spread", 1.0f);
    rig.setPlain ("pan", 0.0f);
    // The settings are updated so the slot positions read below reflect the three values just set.
    rig.processor.getSettings().update();
    auto editor = openEditor (rig.processor);
    auto* crowd = dynamic_cast<ClapperVisualization*> (editor->getGUI().getDisplay().getScreen (1));
    ASSERT_NE (crowd, nullptr);
    const auto W = static_cast<float> (crowd->getWidth());
    EXPECT_EQ (crowd->getWidth(), 276);
    int left = 0, right = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Eight clappers at full spread split into two groups of four, placed 10 pixels in from
        // each edge.
        const auto x = ClapperVisualization::clapperX (W, rig.processor.getSettings().getSlotPosition (i));
        left += x == 10.0f ? 1 : 0;
        right += x == W - 10.0f ? 1 : 0;
    }
    EXPECT_EQ (left, 4);
    EXPECT_EQ (right, 4);

    // Right after the clap the flash of slot 3 is about 0.689. It is still above 0 after four
    // ticks and exactly 0 after the fifth.
    crowd->clapperClapped (3, 30);
    EXPECT_NEAR (crowd->getFlash (3), 0.689f, 1e-3f);
    for (int tick = 0; tick < 4; ++tick)
        crowd->timerCallback();
    EXPECT_GT (crowd->getFlash (3), 0.0f);
    crowd->timerCallback();
    EXPECT_FLOAT_EQ (crowd->getFlash (3), 0.0f);
}

// The panel reads the engine on its ticks: the display switches to the crowd
// once the library is ready and a block has run, and a note's claps reach the
// crowd page and the sound buttons when they become audible.
TEST (Display, FollowsTheEngineOnThePanelsTicks)
{
    ScopedTemporaryPreferences prefs;
    const juce::TemporaryFile library;
    writeFixtureLibrary (library.getFile(), 8, [] (int, int, int) { return 0.25f; });
    SampleManager::setDefaultDataFileOverride (library.getFile());
    auto processor = std::make_unique<OstinelProcessor>();
    SampleManager::setDefaultDataFileOverride (absentLibrary());

    auto editor = openEditor (*processor);
    auto& panel = editor->getGUI();
    auto& display = panel.getDisplay();
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor->getSampleManager().waitUntilLoadingEnds (20000));
    // The library has loaded, but no block has run yet, so the display stays on screen 0.
    display.timerCallback();
    EXPECT_EQ (display.getCurrentMode(), 0);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // A note-on for note 60 at velocity 100, placed at the block's first sample.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    processor->processBlock (block, midi);
    display.timerCallback();
    EXPECT_EQ (display.getCurrentMode(), 1);

    auto* crowd = dynamic_cast<ClapperVisualization*> (display.getScreen (1));
    ASSERT_NE (crowd, nullptr);
    const auto anyFlash = [crowd]
    {
        for (int slot = 0; slot < 8; ++slot)
            if (crowd->getFlash (slot) > 0.0f)
                return true;
        return false;
    };
    // The crowd's humanising delays put the last clap at most a few hundred
    // milliseconds after the note.
    for (const auto until = juce::Time::getMillisecondCounter() + 2000;
         !anyFlash() && juce::Time::getMillisecondCounter() < until;)
    {
        panel.timerCallback();
        juce::Thread::sleep (5);
    }
    EXPECT_TRUE (anyFlash());
    EXPECT_GT (panel.getSoundSelector().getButton (0).getFlash(), 0.0f);
}
