/*
 * Drives a FilmStripKnob bound to a real processor parameter with synthetic presses, drags, wheel
 * events and double clicks. Each test checks the resulting normalised or plain value, the gestures
 * a GestureCounter records, or the frame read back from the knob's painted pixels. The fixture
 * builds every knob with 127 frames of 130 by 150 pixels and a 150 px drag for the whole range, so
 * one pixel of travel is worth 1/150 of the range. Drag turns a press and a series of single-pixel
 * moves into the event sequence a real drag would deliver. The last test sets the parameter from
 * another thread and expects the message loop to bring the final value to the screen.
 */
#include "EditorTestSupport.h"

#include "editor/FilmStripKnob.h"
#include "ground/ParameterIDs.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace editortest;

namespace
{
// Normalised values are compared this closely; 1/150 of the range (about 0.0067) is far larger, so
// a single pixel of drift fails a check.
constexpr float tolerance = 1.0e-4f;

class FilmStripKnobTest : public ::testing::Test
{
protected:
    // A panel knob: the big knob's frame layout, 150 px for the whole range.
    std::unique_ptr<FilmStripKnob> makeKnob (const char* id, const std::vector<double>& detents = {})
    {
        // The strip is the only thing the knob paints, so shownFrame can later recover the frame
        // from the painted colour.
        auto knob = std::make_unique<FilmStripKnob> (makeFilmStrip (130, 150, 127), 127, rig.parameter (id));
        // With 150 px for the full range, one pixel of travel is 1/150; for example, 75 px takes
        // 0.0 to 0.5.
        knob->setDragPixels (150);
        for (const double d : detents)
            knob->addDetent (d);
        return knob;
    }

    // This is the normalised 0..1 value, unlike rig.plain, which converts back to the parameter's
    // own units.
    float value (const char* id) { return rig.parameter (id).getValue(); }

    // This member is declared before rig, so the processor is built after the shared preferences
    // point at the temporary folder and is destroyed before they point back.
    ScopedTemporaryPreferences preferences;
    ProcessorRig rig;
};

// Presses a knob and moves the mouse in 1-pixel steps, as a drag arrives.
class Drag
{
public:
    // Members are initialised before the body runs, so the modifiers are already held when the
    // press arrives, and a shift or control press is seen as such.
    Drag (FilmStripKnob& k, juce::ModifierKeys modifiers = {})
        : knob (k)
        , held (modifiers)
    {
        knob.mouseDown (mouseEvent (knob, {20.0f, y}));
    }
    // The release is sent from the last position reached. Because held is destroyed after this
    // body, the modifiers are still set during mouseUp.
    ~Drag() { knob.mouseUp (mouseEvent (knob, {20.0f, y})); }

    // Moves until the mouse is `travel` pixels above the press (below when negative).
    void to (float travel)
    {
        // The travel is measured upward, so the target is above the press (a smaller y) for
        // positive travel.
        const float target = startY - travel;
        // Exact float equality is enough here: y starts at 30 and moves in whole pixels, and every
        // checkpoint travel is a whole number.
        while (y != target)
        {
            // Each one-pixel step is its own drag event, so detent catching and clamping at the
            // ends are exercised at every pixel, not only at the end point.
            y += target < y ? -1.0f : 1.0f;
            knob.mouseDrag (mouseEvent (knob, {20.0f, y}));
        }
    }

private:
    static constexpr float startY = 30.0f;
    FilmStripKnob& knob;
    ScopedModifiers held;
    float y = startY;
};

// Each case starts a fresh knob at a given value and checks the value as the drag passes a list of
// travels, in order, within one press.
TEST_F (FilmStripKnobTest, DragsMoveThroughRangeAndDetents)
{
    struct Checkpoint
    {
        float travel; // pixels above the press
        float value;  // normalised
    };
    struct Case
    {
        const char* name;
        const char* id;
        std::vector<double> detents;
        float start;
        juce::ModifierKeys modifiers;
        std::vector<Checkpoint> checkpoints;
    };
    // One pixel's worth of the range at the fixture's 150 px drag length.
    const float step = 1.0f / 150.0f;
    const Case cases[]{
        {"150 px reach the top, which holds; moving down lowers at once",
         ParamIDs::echoLevel,
         {},
         0.0f,
         {},
         {{75, 0.5f}, {150, 1.0f}, {200, 1.0f}, {199, 1.0f - step}}},
        {"the bottom holds the same way", ParamIDs::echoLevel, {}, 0.5f, {}, {{-75, 0.0f}, {-120, 0.0f}, {-119, step}}},
        {"a detent catches the value for 15 px",
         ParamIDs::volume,
         {0.7},
         0.6f,
         {},
         {{10, 0.6f + 10 * step}, {15, 0.7f}, {22, 0.7f}, {30, 0.7f}, {31, 0.7f + step}, {45, 0.8f}, {25, 0.7f}}},
        {"a press on a detent needs 7.5 px either way to leave it",
         ParamIDs::pan,
         {0.5},
         0.5f,
         {},
         {{7, 0.5f}, {8, 0.5f + 0.5f * step}, {-7, 0.5f}, {-8, 0.5f - 0.5f * step}}},
        {"two detents make the full sweep 180 px",
         ParamIDs::spread,
         {0.75, 0.25},
         0.0f,
         {},
         {{30, 0.2f}, {45, 0.25f}, {60, 0.3f}, {179, 1.0f - step}, {180, 1.0f}}},
        {"shift makes 150 px worth 0.125",
         ParamIDs::echoLevel,
         {},
         0.25f,
         juce::ModifierKeys::shiftModifier,
         {{150, 0.375f}, {0, 0.25f}}},
    };

    // The start value is written before the knob is made, so the knob picks it up when its press
    // begins.
    for (const auto& c : cases)
    {
        rig.parameter (c.id).setValueNotifyingHost (c.start);
        auto knob = makeKnob (c.id, c.detents);
        Drag drag (*knob, c.modifiers);
        for (const auto& point : c.checkpoints)
        {
            drag.to (point.travel);
            EXPECT_NEAR (value (c.id), point.value, tolerance) << c.name << ", at " << point.travel << " px";
        }
    }
}

TEST_F (FilmStripKnobTest, EveryPressOpensAndClosesOneGesture)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys modifiers;
        bool enabled;
        float travel;
        float expected;
        int gestures;
    };
    const Case cases[]{
        {"a drag", {}, true, 30.0f, 0.4f, 1},
        {"a control-click writes the default and ignores the drag", juce::ModifierKeys::ctrlModifier, true, 30.0f, 0.7f,
         1},
        {"a press on a disabled knob does nothing", {}, false, 30.0f, 0.2f, 0},
    };
    for (const auto& c : cases)
    {
        rig.parameter (ParamIDs::volume).setValueNotifyingHost (0.2f);
        auto knob = makeKnob (ParamIDs::volume, {0.7});
        juce::Component parent;
        parent.addAndMakeVisible (*knob);
        // Disabling the parent is enough to disable the knob, because a component is enabled only
        // when all of its parents are.
        parent.setEnabled (c.enabled);

        GestureCounter counter (rig.parameter (ParamIDs::volume));
        {
            Drag drag (*knob, c.modifiers);
            drag.to (c.travel);
            EXPECT_EQ (counter.open, c.gestures) << c.name << ": open while held";
        }
        EXPECT_NEAR (value (ParamIDs::volume), c.expected, tolerance) << c.name;
        EXPECT_EQ (counter.begins, c.gestures) << c.name;
        EXPECT_EQ (counter.ends, c.gestures) << c.name;
        EXPECT_EQ (counter.changesOutsideGestures, 0) << c.name;
    }
}

// Only deltaY is set; the zero-initialised remaining fields describe an ordinary non-smooth,
// non-reversed wheel.
juce::MouseWheelDetails wheelBy (float deltaY)
{
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = deltaY;
    return wheel;
}

// The expected plain values follow from coarse, the plain change per notch. Shift gives an eighth
// of it per notch, so two notches add 0.25 × coarse. From 0.99, two full notches would pass the
// top, so the value clamps to 1. Clappers move one step per event whatever the delta: 4, then 5,
// then 6 after the tiny 0.01, then back to 5 after three notches down.
TEST_F (FilmStripKnobTest, WheelTurnsTheKnob)
{
    // A notch of a Linux wheel is 50/256 of a unit.
    constexpr float notch = 50.0f / 256.0f;
    const float coarse = notch * static_cast<float> (FilmStripKnob::wheelRangePerUnit);
    struct Case
    {
        const char* name;
        const char* id;
        float startPlain;
        juce::ModifierKeys modifiers;
        std::vector<float> deltas;
        bool enabled;
        float expectedPlain;
    };
    const Case cases[]{
        {"three notches up", ParamIDs::echoLevel, 0.5f, {}, {notch, notch, notch}, true, 0.5f + 3.0f * coarse},
        {"down lowers", ParamIDs::echoLevel, 0.5f, {}, {-notch, -notch}, true, 0.5f - 2.0f * coarse},
        {"shift is eight times finer",
         ParamIDs::echoLevel,
         0.5f,
         juce::ModifierKeys::shiftModifier,
         {notch, notch},
         true,
         0.5f + 0.25f * coarse},
        {"the top holds", ParamIDs::echoLevel, 0.99f, {}, {notch, notch}, true, 1.0f},
        {"a discrete parameter moves a step per event",
         ParamIDs::clappers,
         4.0f,
         {},
         {notch, 0.01f, -notch * 3.0f},
         true,
         5.0f},
        {"a disabled knob ignores the wheel", ParamIDs::echoLevel, 0.5f, {}, {notch}, false, 0.5f},
    };
    for (const auto& c : cases)
    {
        rig.setPlain (c.id, c.startPlain);
        auto knob = makeKnob (c.id);
        juce::Component parent;
        parent.addAndMakeVisible (*knob);
        parent.setEnabled (c.enabled);
        // The modifiers stay held for the whole case, so each wheel event sees shift.
        ScopedModifiers held (c.modifiers);
        for (const float delta : c.deltas)
            knob->mouseWheelMove (mouseEvent (*knob, {20.0f, 30.0f}), wheelBy (delta));
        EXPECT_NEAR (rig.plain (c.id), c.expectedPlain, tolerance) << c.name;
    }
}

// Wheel events arrive 40 ms apart. The test expects them to share one open gesture of five changes
// that closes on its own within 2 s after the last event. A new event then opens a second gesture,
// and a press must close it before the click itself does anything.
TEST_F (FilmStripKnobTest, AWheelBurstIsOneGestureThatEndsAfterAPause)
{
    rig.parameter (ParamIDs::volume).setValueNotifyingHost (0.2f);
    auto knob = makeKnob (ParamIDs::volume);
    GestureCounter counter (rig.parameter (ParamIDs::volume));
    const auto wheel = [&] { knob->mouseWheelMove (mouseEvent (*knob, {20.0f, 30.0f}), wheelBy (0.2f)); };

    for (int i = 0; i < 5; ++i)
    {
        wheel();
        runMessageLoop (40); // closer together than the pause: one burst
    }
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.open, 1) << "the burst is still open right after its last event";
    EXPECT_EQ (counter.changes, 5);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.ends == 1; }, 2000)) << "the pause never closed it";
    EXPECT_EQ (counter.begins, 1);

    // The next burst opens a gesture of its own; a press closes it at once.
    wheel();
    EXPECT_EQ (counter.begins, 2);
    knob->mouseDown (mouseEvent (*knob, {20.0f, 30.0f}));
    EXPECT_EQ (counter.ends, 2);
    knob->mouseUp (mouseEvent (*knob, {20.0f, 30.0f}));
    // A press and release without movement still counts as two begins, because only the wheel
    // gesture was opened.
    EXPECT_EQ (counter.begins, 2) << "a plain click records no gesture";
    EXPECT_EQ (counter.changesOutsideGestures, 0);
}

// Down, up, down, double-click is the order the framework delivers a double click in. The reset to
// 0.7 happens inside the gesture opened by the second press, and the 40 px drag that follows must
// not change the value.
TEST_F (FilmStripKnobTest, ADoubleClickResetsInOneGesture)
{
    rig.parameter (ParamIDs::volume).setValueNotifyingHost (0.2f);
    auto knob = makeKnob (ParamIDs::volume, {0.7});
    GestureCounter counter (rig.parameter (ParamIDs::volume));

    const juce::Point<float> at{20.0f, 30.0f};
    knob->mouseDown (mouseEvent (*knob, at));
    knob->mouseUp (mouseEvent (*knob, at));
    knob->mouseDown (mouseEvent (*knob, at));
    knob->mouseDoubleClick (mouseEvent (*knob, at));
    EXPECT_NEAR (value (ParamIDs::volume), 0.7f, tolerance);
    EXPECT_EQ (counter.open, 1) << "held after the reset";

    // The rest of the press moves nothing.
    knob->mouseDrag (mouseEvent (*knob, at.translated (0.0f, -40.0f)));
    knob->mouseUp (mouseEvent (*knob, at.translated (0.0f, -40.0f)));
    EXPECT_NEAR (value (ParamIDs::volume), 0.7f, tolerance);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (counter.changesOutsideGestures, 0);
}

// Frames are shown at half the strip's pixel size (130 by 150 becomes 65 by 75). The frame is the
// value scaled over 126 steps: 0.7 × 126 = 88.2, which shows frame 88.
TEST_F (FilmStripKnobTest, ShowsTheFrameOfItsValue)
{
    auto volume = makeKnob (ParamIDs::volume);
    EXPECT_EQ (volume->getWidth(), 65);
    EXPECT_EQ (volume->getHeight(), 75);
    for (const auto& [v, frame] : std::vector<std::pair<float, int>>{{0.0f, 0}, {0.7f, 88}, {1.0f, 126}})
    {
        rig.parameter (ParamIDs::volume).setValueNotifyingHost (v);
        EXPECT_EQ (shownFrame (*volume), frame) << v;
    }

    // A discrete parameter shows the frame of its step: 4 clappers, frame 3.
    FilmStripKnob clappers (makeFilmStrip (220, 230, 8), 8, rig.parameter (ParamIDs::clappers));
    EXPECT_EQ (clappers.getWidth(), 110);
    EXPECT_EQ (clappers.getHeight(), 115);
    for (int count = 1; count <= 8; ++count)
    {
        rig.setPlain (ParamIDs::clappers, static_cast<float> (count));
        EXPECT_EQ (shownFrame (clappers), count - 1) << count << " clappers";
    }

    // Without a usable strip the knob has no size and paints nothing.
    FilmStripKnob blank (juce::Image(), 127, rig.parameter (ParamIDs::volume));
    // An empty image gives zero-sized bounds, so the knob has nothing to lay out or paint.
    EXPECT_EQ (blank.getBounds(), juce::Rectangle<int>());
}

// The worker writes 2001 values and then 1.0 while the message loop runs. The knob must end up
// showing frame 126, the frame for 1.0, however many intermediate updates were folded together.
TEST_F (FilmStripKnobTest, AutomationFromAnotherThreadOnlyRaisesAFlag)
{
    auto knob = makeKnob (ParamIDs::echoLevel);
    auto& parameter = rig.parameter (ParamIDs::echoLevel);

    // A host automating the parameter on its own thread while the message
    // thread runs: the knob's callback touches no component (ThreadSanitizer
    // would report it), and the timer brings the last value to the screen.
    std::atomic<bool> done{false};
    std::thread automation (
        [&]
        {
            for (int i = 0; i <= 2000; ++i)
                parameter.setValueNotifyingHost (static_cast<float> (i % 127) / 126.0f);
            parameter.setValueNotifyingHost (1.0f);
            done = true;
        });
    runMessageLoopUntil ([&] { return done.load(); }, 10000);
    automation.join();
    runMessageLoop (50);
    EXPECT_EQ (shownFrame (*knob), 126);
}
} // namespace
