#include "EditorTestSupport.h"

#include "editor/FilmStripKnob.h"
#include "editor/Tooltip.h"
#include "ground/ParameterIDs.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace editortest;

// Tests that need the real pointer and a window on a display: the test
// program runs them inside a virtual X server (xvfb-run) and skips them
// where no display can be had.
namespace
{
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!displayAvailable())
            GTEST_SKIP() << "no X display (run under xvfb-run -a)";

        // The pointer starts outside the window, so that no late enter or
        // move from the window system reaches it in the middle of a test.
        juce::Desktop::setMousePosition ({5, 5});
        window.setBounds (50, 50, 400, 300);
        editor.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (editor);
        window.addToDesktop (0);
        window.setVisible (true);
        rig.setPlain (ParamIDs::echoLevel, 0.0f);
        knob =
            std::make_unique<FilmStripKnob> (makeFilmStrip (130, 150, 127), 127, rig.parameter (ParamIDs::echoLevel));
        knob->setDragPixels (150);
        knob->setTopLeftPosition (200, 100);
        editor.addAndMakeVisible (*knob);
        runMessageLoopUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }, 2000);
        ASSERT_NE (window.getPeer(), nullptr);
        runMessageLoop (100);
    }

    void TearDown() override
    {
        juce::Desktop::setMousePosition ({5, 5});
        knob.reset();
        window.removeFromDesktop();
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Point<int> onKnob (int x, int y) const { return knob->localPointToGlobal (juce::Point<int> (x, y)); }

    // Puts the pointer somewhere and tells the window, as the window system
    // would (whose own events may stay queued inside the X library after the
    // pointer query that follows a warp), then runs the message loop.
    void movePointer (juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);
        hover (screenPosition);
    }

    // A mouse move as the window sees it, leaving the real pointer alone.
    void hover (juce::Point<int> screenPosition)
    {
        send (screenPosition, {});
        runMessageLoop (60);
    }

    void send (juce::Point<int> screenPosition, juce::ModifierKeys modifiers)
    {
        editortest::sendToWindow (window, screenPosition, modifiers);
    }

    static bool pointerHidden()
    {
        return juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled();
    }

    ScopedTemporaryPreferences preferences;
    ProcessorRig rig;
    juce::Component window, editor;
    std::unique_ptr<FilmStripKnob> knob;
};

TEST_F (PointerTest, ADragHidesThePointerAndPutsItBackWhereThePressWas)
{
    GestureCounter counter (rig.parameter (ParamIDs::echoLevel));
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto press = onKnob (20, 40);
    movePointer (press);

    send (press, left);
    EXPECT_TRUE (pointerHidden());
    // Far past the top of the screen: the framework moves the real pointer
    // back to the knob meanwhile.
    for (int y = 10; y <= 400; y += 10)
        send (press - juce::Point<int> (0, y), left);
    EXPECT_FLOAT_EQ (rig.parameter (ParamIDs::echoLevel).getValue(), 1.0f);
    send (press - juce::Point<int> (0, 400), {});

    EXPECT_FALSE (pointerHidden());
    EXPECT_EQ (juce::Desktop::getMousePosition(), press);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    runMessageLoop (60);
}

TEST_F (PointerTest, AResetClickNeitherHidesNorMovesThePointer)
{
    rig.setPlain (ParamIDs::echoLevel, 0.5f);
    const auto ctrlLeft =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto press = onKnob (20, 40);
    movePointer (press);

    send (press, ctrlLeft);
    EXPECT_FALSE (pointerHidden());
    EXPECT_FLOAT_EQ (rig.parameter (ParamIDs::echoLevel).getValue(), 0.0f) << "the default";
    send (press - juce::Point<int> (0, 30), ctrlLeft);
    EXPECT_FLOAT_EQ (rig.parameter (ParamIDs::echoLevel).getValue(), 0.0f) << "the drag is ignored";

    const auto elsewhere = press + juce::Point<int> (60, 25);
    juce::Desktop::setMousePosition (elsewhere);
    send (elsewhere, {});
    EXPECT_EQ (juce::Desktop::getMousePosition(), elsewhere);
    runMessageLoop (60);
}

TEST_F (PointerTest, HoverPopupShowsTheValueAndGoesAway)
{
    knob->setShowPopupOnHover (true);
    knob->setPopupHideDelayMs (300);
    rig.setPlain (ParamIDs::echoLevel, 0.25f);

    hover (onKnob (20, 30));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return knob->getPopup() != nullptr; }, 1000));
    const auto* popup = knob->getPopup();
    EXPECT_EQ (popup->getText(), "Echo Level: 25%");
    EXPECT_EQ (popup->getParentComponent(), &editor);
    EXPECT_EQ (popup->getPosition() + popup->getArrowTip(), juce::Point<int> (200, 137))
        << "left of the knob, where there is more room";

    // The next move starts the hide timer: gone 300 ms after the last move.
    const auto movedAt = juce::Time::getMillisecondCounter();
    hover (onKnob (21, 30));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return knob->getPopup() == nullptr; }, 2000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - movedAt, 290u);

    // Back again, then out: gone at once.
    hover (onKnob (22, 30));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return knob->getPopup() != nullptr; }, 1000));
    send (onKnob (-80, 30), {});
    EXPECT_TRUE (runMessageLoopUntil ([this] { return knob->getPopup() == nullptr; }, 200));

    // With "tooltips" off there is none at all.
    preferences.get().setTooltips (false);
    hover (onKnob (20, 30));
    hover (onKnob (24, 32));
    runMessageLoop (100);
    EXPECT_EQ (knob->getPopup(), nullptr);
}

TEST_F (PointerTest, ABubbleWithoutParentKeepsToTheMonitor)
{
    struct Target : TooltipOwner
    {
        void hideTooltip() override {}
    } target;
    const auto monitor = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    target.setBounds (monitor.getRight() - 60, 300, 50, 50);
    target.addToDesktop (0);

    Tooltip bubble (target, Tooltip::left | Tooltip::right);
    bubble.setText ("Hint");
    EXPECT_EQ (bubble.getPosition() + bubble.getArrowTip(), juce::Point<int> (monitor.getRight() - 60, 325));
    target.removeFromDesktop();
}
} // namespace
