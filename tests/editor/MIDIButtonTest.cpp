/*
 * Exercises MIDIButton inside a window, editor and button hierarchy bound to a real processor. The
 * button writes the current pattern to a MIDI file kept by one PatternExportFile, which is shared
 * by the whole suite and lives until the program ends. Some tests call the mouse handlers
 * directly. Others need an X display and send presses to the window's peer, then release the
 * resulting drag with a native button release, because the file stays held until that drag ends.
 * The expected file is always rebuilt from the same parameter tree and settings with PatternMidi,
 * so a comparison shows whether the button wrote the pattern current at its press.
 */
#include "EditorTestSupport.h"
#include "XButtonRelease.h"

#include "editor/MIDIButton.h"
#include "ground/ParameterIDs.h"
#include "rhythm/PatternMidi.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// The button in a window on the (virtual) display, exporting into a private
// folder of the test's own.
class MIDIButtonTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Only a unique path in the temporary directory is taken here; the export folder named
        // below it is where the button's file goes.
        folder = juce::File::createTempFile ("midi-button");
        // Kept to the end of the program: the framework may report a drag's
        // end after the test that started it.
        exportFile = std::make_unique<PatternExportFile> (folder.getChildFile ("Ostinel"));
    }

    static void TearDownTestSuite() { folder.deleteRecursively(); }

    // The file is deleted first, so each test sees only what its own presses wrote.
    void SetUp() override
    {
        exportFile->getFile().deleteFile();
        button = std::make_unique<MIDIButton> (rig.tree, rig.processor.getSettings(), *exportFile);
        button->setBounds (100, 100, 40, 24);
        editor.setBounds (0, 0, 400, 300);
        editor.addAndMakeVisible (*button);
        window.setBounds (50, 50, 400, 300);
        window.addAndMakeVisible (editor);
    }

    void TearDown() override
    {
        // A drag still under way is released through the window while the window is on the
        // desktop; otherwise the export file would stay held into the next test.
        if (exportFile->isHeld() && window.getPeer() != nullptr)
            endDrag();
        button.reset();
        window.removeFromDesktop();
        // The window-level presses set the framework's current modifiers, and they are cleared
        // here so the next test starts with no button held.
        juce::ModifierKeys::currentModifiers = {};
    }

    // The pointer is moved to (5, 5) first, so it does not start over the button. The method waits
    // up to 2 s for a peer, then another 100 ms for the window to settle, and reports false when
    // no peer appeared.
    bool showWindow()
    {
        if (!displayAvailable())
            return false;
        juce::Desktop::setMousePosition ({5, 5});
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoopUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }, 2000);
        runMessageLoop (100);
        return window.getPeer() != nullptr;
    }

    // (10, 10) lies inside the 40 by 24 button, converted to screen coordinates for sendToWindow.
    juce::Point<int> onButton() const { return button->localPointToGlobal (juce::Point<int> (10, 10)); }

    void send (juce::Point<int> screenPosition, juce::ModifierKeys modifiers)
    {
        editortest::sendToWindow (window, screenPosition, modifiers);
    }

    // Presses and releases the left button on the MIDI button; returns how
    // long the press took to return.
    juce::uint32 click()
    {
        const auto started = juce::Time::getMillisecondCounter();
        send (onButton(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        const auto took = juce::Time::getMillisecondCounter() - started;
        send (onButton(), {});
        return took;
    }

    // Lets go of the drag over no drop target, as the user would.
    void endDrag()
    {
        // The release position is given relative to the window, because the native event is
        // addressed to the window's own handle.
        const auto inWindow = onButton() - window.getScreenPosition();
        ASSERT_TRUE (sendLeftButtonRelease (static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (
                                                window.getPeer()->getNativeHandle())),
                                            inWindow.x, inWindow.y));
        ASSERT_TRUE (runMessageLoopUntil ([] { return !exportFile->isHeld(); }, 3000)) << "the drag never ended";
    }

    // Built at call time, so it reflects any parameters or settings changed since the last press.
    juce::MemoryBlock expectedFile()
    {
        const auto& settings = rig.processor.getSettings();
        return PatternMidi::fromParameters (rig.tree, settings.getTempo(), settings.getTimeSigNumerator(),
                                            settings.getTimeSigDenominator())
            .toFileBytes();
    }

    static inline juce::File folder;
    static inline std::unique_ptr<PatternExportFile> exportFile;

    ScopedTemporaryPreferences preferences;
    ProcessorRig rig;
    juce::Component window, editor;
    std::unique_ptr<MIDIButton> button;
};
} // namespace

TEST_F (MIDIButtonTest, APressExportsThePatternWithTheRhythmOffAndShowsPressed)
{
    // Off, with no transport: the file still holds the pattern the steps show.
    rig.setPlain (ParamIDs::autoRhythm, 0.0f);
    rig.setPlain ("step_0_1", 3.0f);
    // The unpressed look is captured first, so the pixel at (20, 10) can show the pressed state by
    // differing.
    const auto unpressed = button->createComponentSnapshot (button->getLocalBounds());

    // Calling mouseDown directly runs no drag, but the file must already be written when it
    // returns.
    button->mouseDown (mouseEvent (*button, {10.0f, 10.0f}));
    EXPECT_TRUE (button->isEnabled());
    EXPECT_TRUE (button->isFileReady());
    EXPECT_EQ (contentsOf (exportFile->getFile()), expectedFile());
    EXPECT_TRUE (button->isPressed());
    const auto held = button->createComponentSnapshot (button->getLocalBounds());
    EXPECT_NE (held.getPixelAt (20, 10), unpressed.getPixelAt (20, 10)) << "the press shows";

    button->mouseUp (mouseEvent (*button, {10.0f, 10.0f}));
    EXPECT_FALSE (button->isPressed());

    // A button in a disabled panel does nothing.
    exportFile->getFile().deleteFile();
    editor.setEnabled (false);
    button->mouseDown (mouseEvent (*button, {10.0f, 10.0f}));
    EXPECT_FALSE (button->isPressed());
    EXPECT_FALSE (exportFile->getFile().exists());
}

TEST_F (MIDIButtonTest, WithTheRhythmOffAPressStillStartsADrag)
{
    if (!showWindow())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    rig.setPlain (ParamIDs::autoRhythm, 0.0f);

    click();
    EXPECT_TRUE (button->isFileReady());
    EXPECT_TRUE (exportFile->isHeld()) << "a drag is under way";
    EXPECT_EQ (contentsOf (exportFile->getFile()), expectedFile());
    endDrag();
    EXPECT_FALSE (button->isPressed()) << "the drag's end lifts the press";
}

TEST_F (MIDIButtonTest, APressWritesThePatternAndDragsItWithoutBlocking)
{
    if (!showWindow())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    rig.setPlain (ParamIDs::pattern, 1.0f);
    rig.setPlain (ParamIDs::sound, 3.0f);
    rig.setPlain (ParamIDs::slide, 60.0f);
    rig.processor.getSettings().setTempo (140.0f);
    rig.processor.getSettings().setTimeSignature (3, 4);

    // Tempo 140 and 3/4 go into the expected file too, because expectedFile reads them from the
    // same settings.
    EXPECT_LT (click(), 1000u) << "the drag runs on after the press returns";
    EXPECT_TRUE (button->isFileReady());
    EXPECT_TRUE (exportFile->isHeld()) << "a drag is under way";
    const auto firstExport = expectedFile();
    EXPECT_EQ (contentsOf (exportFile->getFile()), firstExport);

    // While the host may still be reading, another press leaves the file
    // alone, however the pattern changed.
    rig.setPlain (ParamIDs::pattern, 0.0f);
    click();
    EXPECT_EQ (contentsOf (exportFile->getFile()), firstExport);

    endDrag();

    // The next press writes the current pattern, complete, and drags again.
    click();
    EXPECT_TRUE (exportFile->isHeld());
    EXPECT_EQ (contentsOf (exportFile->getFile()), expectedFile());
    EXPECT_NE (contentsOf (exportFile->getFile()), firstExport);
    // Only the export file may be in its folder after the rewrite, so any intermediate file used
    // for writing must be gone.
    juce::Array<juce::File> everything;
    exportFile->getFolder().findChildFiles (everything, juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ (everything, juce::Array<juce::File> (exportFile->getFile())) << "no temporary file is left";

    endDrag();
}

TEST_F (MIDIButtonTest, HintShowsBesideTheButtonUnlessTooltipsAreOff)
{
    if (!showWindow())
        GTEST_SKIP() << "no X display (run under xvfb-run -a)";

    // The real pointer goes there too, so that the window system agrees.
    juce::Desktop::setMousePosition (onButton());
    send (onButton(), {});
    ASSERT_TRUE (runMessageLoopUntil ([this] { return button->getTooltip() != nullptr; }, 1000));
    const auto* hint = button->getTooltip();
    EXPECT_EQ (hint->getText(), MIDIButton::hintText);
    EXPECT_EQ (hint->getParentComponent(), &editor);
    // The button spans x 100 to 140 and y 100 to 124 in the editor, so an arrow tip at (140, 112)
    // sits at the middle of its right edge.
    EXPECT_EQ (hint->getPosition() + hint->getArrowTip(), juce::Point<int> (140, 112)) << "to the right";

    // A press takes it away.
    click();
    EXPECT_EQ (button->getTooltip(), nullptr);
    endDrag();

    preferences.get().setTooltips (false);
    // A 3 px move is a fresh hover over the button, which shows no hint once tooltips are off.
    send (onButton() + juce::Point<int> (3, 0), {});
    runMessageLoop (100);
    EXPECT_EQ (button->getTooltip(), nullptr);
}

TEST (MIDIButtonDragItem, IsAFileUriWithEscapedSpaces)
{
    // The path becomes a file URI with each space written as %20.
    EXPECT_EQ (MIDIButton::dragItemFor (juce::File ("/run/user/1000/Ostinel/OSL Pattern.mid")),
               "file:///run/user/1000/Ostinel/OSL%20Pattern.mid");
}
