// The editor in real windows on a live instance: an idle window repaints
// nothing, windows come and go while audio renders on another thread, and two
// instances show their editors at once.

#include "EditorTestSupport.h"
#include "support/MessageLoop.h"
#include "support/PaintCounter.h"
#include "support/RenderThread.h"

#include "editor/OstinelEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace editortest;

namespace
{
std::unique_ptr<OstinelEditor> openEditor (OstinelProcessor& processor)
{
    return std::unique_ptr<OstinelEditor> (dynamic_cast<OstinelEditor*> (processor.createEditor()));
}

void showInWindow (juce::Component& editor, int x = 20, int y = 20)
{
    editor.setTopLeftPosition (x, y);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
}

// The threads of this process right now.
int threadCount() { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); }

class EditorWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!displayAvailable())
            GTEST_SKIP() << "needs an X display";
        rig.setPlain ("auto_rhythm", 1.0f);
        rig.setPlain ("clappers", 8.0f);
        // The pointer rests outside every window these tests open: an earlier
        // test may have left it where a control would see it enter late.
        juce::Desktop::setMousePosition ({5, 5});
    }

    ScopedTemporaryPreferences prefs;
    ProcessorRig rig;
};
} // namespace

TEST_F (EditorWindows, AnIdleOpenEditorPaintsNothing)
{
    // Idle means the transport is stopped; the host may or may not go on
    // calling processBlock, and the rhythm may have played before.
    struct Case
    {
        const char* name;
        bool audioRendering;
        bool playedFirst;
    };
    const Case cases[] = {
        {"no audio", false, false},
        {"audio rendering, transport stopped", true, false},
        {"transport played, then stopped", true, true},
    };
    for (const auto& c : cases)
    {
        std::optional<RenderThread> audio;
        if (c.audioRendering)
            audio.emplace (rig.processor, c.playedFirst);
        auto editor = openEditor (rig.processor);
        ASSERT_NE (editor, nullptr);
        PaintCounter counter (*editor);
        showInWindow (*editor);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.paints > 0; }, 3000)) << c.name;

        if (c.playedFirst)
        {
            // Two beats of the rhythm with the window open, then stop.
            runMessageLoop (1000);
            audio->setPlaying (false);
        }
        // Let flashes, fades and the step lights settle: until 600 ms pass
        // without a paint (a slow machine may switch the display late), at
        // most 5 s. An editor that never stops painting fails below.
        for (int settle = 0; settle < 8; ++settle)
        {
            counter.reset();
            runMessageLoop (600);
            if (counter.paints == 0)
                break;
        }

        counter.reset();
        runMessageLoop (2000);
        EXPECT_EQ (counter.paints, 0) << c.name << ", painted: " << counter.describeRegions();
    }
}

TEST_F (EditorWindows, OpensAndClosesFiftyTimesOnAPlayingInstance)
{
    // The first window makes whatever the framework keeps for the program's
    // life; after that nothing may pile up.
    {
        auto editor = openEditor (rig.processor);
        showInWindow (*editor);
        runMessageLoop (50);
    }
    runMessageLoop (50);
    const auto threadsBefore = threadCount();
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();

    {
        RenderThread audio (rig.processor);
        for (int round = 0; round < 50; ++round)
        {
            auto editor = openEditor (rig.processor);
            ASSERT_NE (editor, nullptr) << round;
            PaintCounter counter (*editor);
            showInWindow (*editor);
            // Every fifth round stays until it has painted, the others close
            // at once, often while a paint or a posted update is pending.
            if (round % 5 == 0)
                EXPECT_TRUE (runMessageLoopUntil ([&] { return counter.paints > 0; }, 3000)) << round;
            else
                runMessageLoop (10);
        }
        const auto blocks = audio.blocksRendered();
        runMessageLoop (100);
        EXPECT_GT (audio.blocksRendered(), blocks) << "the audio thread stalled";
    }

    runMessageLoop (100);
    EXPECT_EQ (threadCount(), threadsBefore);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST_F (EditorWindows, TwoInstancesShowTheirEditorsAtOnce)
{
    ProcessorRig second;
    second.setPlain ("clappers", 2.0f);
    RenderThread audioA (rig.processor);
    RenderThread audioB (second.processor);

    auto a = openEditor (rig.processor);
    auto b = openEditor (second.processor);
    PaintCounter paintedA (*a);
    PaintCounter paintedB (*b);
    showInWindow (*a, 10, 10);
    showInWindow (*b, 400, 300);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return paintedA.paints > 0 && paintedB.paints > 0; }, 3000));
    ASSERT_NE (a->getPeer(), nullptr);
    ASSERT_NE (b->getPeer(), nullptr);
    EXPECT_NE (a->getPeer(), b->getPeer());

    // Closing one leaves the other working.
    b.reset();
    paintedA.paints = 0;
    a->repaint();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return paintedA.paints > 0; }, 3000));
    EXPECT_GT (audioB.blocksRendered(), 0);
}

TEST_F (EditorWindows, TheMenuKeepsTheDesktopsScaleAtHalfSize)
{
    prefs.get().setScale (0.5f);
    auto editor = openEditor (rig.processor);
    PaintCounter counter (*editor);
    showInWindow (*editor);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.paints > 0; }, 3000));
    ASSERT_FLOAT_EQ (editor->currentScale(), 0.5f);

    // A press on the menu button as the window system delivers it.
    auto& button = editor->getGUI().getMenuButton();
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const auto centre = button.getScreenBounds().getCentre();
    sendToWindow (*editor, centre, juce::ModifierKeys::leftButtonModifier);
    sendToWindow (*editor, centre, {});
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }, 3000));
    auto* menu = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
    ASSERT_NE (menu, editor.get());

    // Drawn at the desktop's scale with the menu font: its text is as high on
    // the screen as at 100 %, and its three items take at least that each.
    const auto desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    EXPECT_FLOAT_EQ (menu->getDesktopScaleFactor(), desktopScale);
    const auto fontHeight = menu->getLookAndFeel().getPopupMenuFont().getHeight() * menu->getDesktopScaleFactor();
    EXPECT_GE (fontHeight, 13.0f);
    EXPECT_GE (static_cast<float> (menu->getHeight()) * menu->getDesktopScaleFactor(), 3 * fontHeight);

    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (100);
}
