/*
 * Tests the editor's bitmap switches and film-strip buttons by calling their mouse handlers
 * directly with built events, then checking the parameter's plain value, the frame shown, the
 * popup text and how many gestures began and ended. The fixture holds temporary preferences and a
 * processor rig, and its click helper presses, drags in 1-pixel steps and releases while chosen
 * modifier keys are held. Table-driven tests build a fresh switch for each case, so only the
 * parameter value set at the start carries into the click.
 */
#include "EditorTestSupport.h"

#include "editor/BitmapSwitch.h"
#include "editor/BitmapToggleSwitch.h"
#include "editor/FilmStripButton.h"
#include "ground/ParameterIDs.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
class SwitchTest : public ::testing::Test
{
protected:
    // Press, optionally drag by (dx, dy), release.
    static void click (juce::Component& c, juce::Point<float> at, juce::Point<float> drag = {},
                       juce::ModifierKeys modifiers = {})
    {
        // The modifiers stay held for the whole press, drag and release, so every handler sees the
        // same keys.
        const ScopedModifiers held (modifiers);
        c.mouseDown (mouseEvent (c, at));
        if (!drag.isOrigin())
        {
            // Arrive in 1-pixel steps, as the framework delivers a drag.
            const int steps = static_cast<int> (std::max (std::abs (drag.x), std::abs (drag.y)));
            for (int i = 1; i <= steps; ++i)
                c.mouseDrag (mouseEvent (c, at + drag * (static_cast<float> (i) / static_cast<float> (steps))));
        }
        c.mouseUp (mouseEvent (c, at + drag));
    }

    ScopedTemporaryPreferences preferences;
    ProcessorRig rig;
};

TEST_F (SwitchTest, ToggleSwitchClicksFlicksAndResets)
{
    struct Case
    {
        const char* name;
        const char* id;
        bool horizontal;
        float start;
        juce::Point<float> drag;
        juce::ModifierKeys modifiers;
        float expected;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Per the cases, a plain click flips the value; a drag of 6 px along the switch's axis sets it
    // by direction (right or up for on, left or down for off), even after the press flipped it; 5
    // px still counts as a click; sideways travel on a vertical switch is ignored; control-click
    // gives the default.
    const Case cases[]{
        {"a click turns it off", ParamIDs::closeMicBalance, true, 1, {}, {}, 0},
        {"a click turns it on", ParamIDs::closeMicBalance, true, 0, {}, {}, 1},
        {"6 px right ends on after the click turned it off", ParamIDs::closeMicBalance, true, 1, {6, 0}, {}, 1},
        {"6 px right keeps on what the click turned on", ParamIDs::closeMicBalance, true, 0, {6, 0}, {}, 1},
        {"6 px left ends off", ParamIDs::closeMicBalance, true, 0, {-6, 0}, {}, 0},
        {"5 px are no flick", ParamIDs::closeMicBalance, true, 1, {5, 0}, {}, 0},
        {"vertical flicks run upwards", ParamIDs::autoRhythm, false, 1, {0, -6}, {}, 1},
        {"and down for off", ParamIDs::autoRhythm, false, 0, {0, 6}, {}, 0},
        {"vertical switches ignore sideways travel", ParamIDs::autoRhythm, false, 1, {8, 0}, {}, 0},
        {"control-click gives the default (on)", ParamIDs::autoRhythm, false, 0, {}, ctrl, 1},
        {"control-click on the default keeps it", ParamIDs::autoRhythm, false, 1, {}, ctrl, 1},
    };
    for (const auto& c : cases)
    {
        rig.setPlain (c.id, c.start);
        // A new switch per case, so no latch or drag state from an earlier case remains.
        BitmapToggleSwitch toggle (rig.tree, c.id, makeFilmStrip (121, 192 / 2, 2), 2);
        if (c.horizontal)
            toggle.setHorizontal();
        // The counter is attached after the start value is set, so only the click's own changes
        // are counted.
        GestureCounter counter (rig.parameter (c.id));

        click (toggle, {20, 20}, c.drag, c.modifiers);

        EXPECT_EQ (rig.plain (c.id), c.expected) << c.name;
        EXPECT_EQ (shownFrame (toggle), static_cast<int> (c.expected)) << c.name;
        // Each click must make exactly one gesture with no value change outside it, control-click
        // included.
        EXPECT_EQ (counter.begins, 1) << c.name;
        EXPECT_EQ (counter.ends, 1) << c.name;
        EXPECT_EQ (counter.changesOutsideGestures, 0) << c.name;
    }
}

TEST_F (SwitchTest, AccentSwitchFollowsThePositionAlongItsTrack)
{
    // The panel's accent switch: 72 px high, forced 75 px wide, margins 11 and 32.
    auto accent = BitmapSwitch::forAccent (rig.tree, makeFilmStrip (105, 145, 3), 3);
    EXPECT_EQ (accent->getParameterID(), "accent");
    accent->setMargins (11, 32);
    accent->setSize (75, accent->getHeight());
    // The positions below depend on this 72 px height, so it is asserted before they are used.
    ASSERT_EQ (accent->getHeight(), 72);

    // Pairs of press height and expected level: with margins 11 and 32, y up to 18 gives 2, 19 to
    // 32 gives 1 and 33 or more gives 0; presses above or below the switch (−20, 90) land on the
    // end levels.
    const std::pair<int, float> positions[]{{-20, 2}, {5, 2},  {18, 2}, {19, 1}, {25, 1},
                                            {32, 1},  {33, 0}, {40, 0}, {71, 0}, {90, 0}};
    for (const auto& [y, level] : positions)
    {
        click (*accent, {20.0f, static_cast<float> (y)});
        EXPECT_EQ (rig.plain (ParamIDs::accent), level) << "y = " << y;
        EXPECT_EQ (shownFrame (*accent), static_cast<int> (level)) << "y = " << y;
    }

    // A press near the top then a drag down passes Mid and ends on Soft, in one gesture.
    GestureCounter counter (rig.parameter (ParamIDs::accent));
    // No modifiers, so an earlier control-click cannot turn this press into a reset.
    const ScopedModifiers none ({});
    accent->mouseDown (mouseEvent (*accent, {20, 5}));
    EXPECT_EQ (rig.plain (ParamIDs::accent), 2.0f);
    accent->mouseDrag (mouseEvent (*accent, {20, 25}));
    EXPECT_EQ (rig.plain (ParamIDs::accent), 1.0f);
    accent->mouseDrag (mouseEvent (*accent, {20, 40}));
    EXPECT_EQ (rig.plain (ParamIDs::accent), 0.0f);
    accent->mouseUp (mouseEvent (*accent, {20, 40}));
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changesOutsideGestures, 0);

    // A plain click at y = 60 would give 0; with control held it gives the default level 1
    // instead.
    click (*accent, {20, 60}, {}, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (rig.plain (ParamIDs::accent), 1.0f) << "control-click gives the default, Mid";

    // Margins larger than the switch still give a number, not a division by zero.
    accent->setMargins (50, 50);
    // With margins of 50 and 50 on a 72 px switch the track has no length; the test only asks for
    // a finite level, here 0.
    click (*accent, {20, 60});
    EXPECT_EQ (rig.plain (ParamIDs::accent), 0.0f);
}

TEST_F (SwitchTest, SwitchesNameTheirValueOnHoverAndWhilePressed)
{
    juce::Component panel;
    panel.setBounds (0, 0, 400, 300);
    auto accent = BitmapSwitch::forAccent (rig.tree, makeFilmStrip (105, 145, 3), 3);
    accent->setMargins (11, 32);
    BitmapToggleSwitch rhythm (rig.tree, ParamIDs::autoRhythm, makeFilmStrip (121, 192 / 2, 2), 2);
    accent->setTopLeftPosition (100, 100);
    rhythm.setTopLeftPosition (250, 100);
    panel.addAndMakeVisible (*accent);
    panel.addAndMakeVisible (rhythm);
    const ScopedModifiers none ({});

    // Hovering does not change the value, so the bubble names the rig's current level, Mid, even
    // at a height that a press would turn into 0.
    accent->mouseMove (mouseEvent (*accent, {20, 40}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return accent->getPopup() != nullptr; }, 1000)) << "hover";
    EXPECT_EQ (accent->getPopup()->getText(), "Accent Level: Mid (sets the steps you click next)");

    // A press moves it to Hard; the open bubble follows the value.
    accent->mouseDown (mouseEvent (*accent, {20, 5}));
    // The bubble is already open; the wait is for its text to follow the new value through the
    // message loop.
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return accent->getPopup()->getText() == "Accent Level: Hard (sets the steps you click next)"; }, 1000));
    accent->mouseUp (mouseEvent (*accent, {20, 5}));
    // Leaving the switch closes the bubble at once, without running the message loop.
    accent->mouseExit (mouseEvent (*accent, {20, 5}));
    EXPECT_EQ (accent->getPopup(), nullptr);

    // With tooltips off, hovering shows nothing, but a press still shows the value.
    preferences.get().setTooltips (false);
    // Hover alone must open nothing with tooltips off, while a press below still shows the value.
    rhythm.mouseMove (mouseEvent (rhythm, {20, 20}));
    runMessageLoop (50);
    EXPECT_EQ (rhythm.getPopup(), nullptr) << "hover with tooltips off";
    rhythm.mouseDown (mouseEvent (rhythm, {20, 20}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rhythm.getPopup() != nullptr; }, 1000)) << "press";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rhythm.getPopup()->getText() == "Auto-Rhythm: Off"; }, 1000))
        << rhythm.getPopup()->getText();
    rhythm.mouseUp (mouseEvent (rhythm, {20, 20}));
}

struct CountingButtonListener : FilmStripButton::Listener
{
    void buttonPressed (FilmStripButton& b) override
    {
        ++presses;
        // Records the frame shown at the moment of the press, before the release.
        framePressed = shownFrame (b);
    }
    void buttonReleased (FilmStripButton&) override { ++releases; }
    int presses = 0, releases = 0, framePressed = -1;
};

TEST_F (SwitchTest, MenuButtonShowsItsPressAndLatch)
{
    // Two frames, no parameter: the panel's menu button.
    FilmStripButton button (makeFilmStrip (30, 30, 2), 2);
    EXPECT_EQ (button.getWidth(), 15);
    CountingButtonListener listener;
    button.addListener (&listener);
    // The same listener is added twice, yet a click counts one press and one release, so a
    // duplicate add does not double the notifications.
    button.addListener (&listener);

    button.mouseDown (mouseEvent (button, {5, 5}));
    EXPECT_EQ (listener.framePressed, 1) << "pressed frame while held";
    EXPECT_TRUE (button.isLatched());
    button.mouseUp (mouseEvent (button, {5, 5}));
    // After release the button stays latched, shown by frame 1 of its two frames.
    EXPECT_EQ (shownFrame (button), 1) << "latched shows frame 1 of a two-frame strip";
    EXPECT_EQ (listener.presses, 1);
    EXPECT_EQ (listener.releases, 1);

    button.setLatched (false);
    EXPECT_EQ (shownFrame (button), 0);

    // A disabled button ignores the press and so has no release either.
    juce::Component parent;
    parent.addAndMakeVisible (button);
    // Disabling the parent disables the button, so the press is dropped, no listener hears of it
    // and the latch stays off.
    parent.setEnabled (false);
    button.mouseDown (mouseEvent (button, {5, 5}));
    button.mouseUp (mouseEvent (button, {5, 5}));
    EXPECT_EQ (listener.presses, 1);
    EXPECT_EQ (listener.releases, 1);
    EXPECT_FALSE (button.isLatched());
    button.removeListener (&listener);
}

TEST_F (SwitchTest, BoundButtonTogglesItsParameterInOneGesture)
{
    rig.setPlain (ParamIDs::autoRhythm, 0);
    // Bound to a parameter with a three-frame strip: on shows frame 2, off frame 0.
    FilmStripButton button (makeFilmStrip (40, 40, 3), 3, &rig.parameter (ParamIDs::autoRhythm));
    GestureCounter counter (rig.parameter (ParamIDs::autoRhythm));

    click (button, {5, 5});
    EXPECT_EQ (rig.plain (ParamIDs::autoRhythm), 1.0f);
    EXPECT_EQ (shownFrame (button), 2) << "on";
    click (button, {5, 5});
    EXPECT_EQ (rig.plain (ParamIDs::autoRhythm), 0.0f);
    click (button, {5, 5}, {}, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (rig.plain (ParamIDs::autoRhythm), 1.0f) << "default";

    // Three clicks, three gestures, the control-click reset among them.
    EXPECT_EQ (counter.begins, 3);
    EXPECT_EQ (counter.ends, 3);
    EXPECT_EQ (counter.changesOutsideGestures, 0);

    // The host switching it off shows on the button.
    rig.setPlain (ParamIDs::autoRhythm, 0);
    // Checked without running the message loop.
    EXPECT_EQ (shownFrame (button), 0);
}

TEST_F (SwitchTest, SwitchesShowHostChangesMadeOnAnotherThread)
{
    BitmapToggleSwitch toggle (rig.tree, ParamIDs::pattern, makeFilmStrip (121, 96, 2), 2);
    // A value set on another thread only shows once the message loop has run.
    std::thread host ([&] { rig.setPlain (ParamIDs::pattern, 1); });
    host.join();
    runMessageLoop (50);
    EXPECT_EQ (shownFrame (toggle), 1);
}
} // namespace
