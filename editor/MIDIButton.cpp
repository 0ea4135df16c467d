#include "editor/MIDIButton.h"

#include "dsp/EngineSettings.h"
#include "editor/EditorColours.h"
#include "editor/PanelLayout.h"
#include "rhythm/PatternMidi.h"

MIDIButton::MIDIButton (juce::AudioProcessorValueTreeState& tree, const EngineSettings& engineSettings,
                        PatternExportFile& file)
    : PopupControl ({Tooltip::right, /* hoverNeedsEnabled */ false, /* opensOnlyUnderPointer */ true,
                     /* hideTimerFromOpening */ true})
    , parameters (tree)
    , settings (engineSettings)
    , exportFile (file)
{
    setShowPopupOnHover (true);
}

void MIDIButton::paint (juce::Graphics& g)
{
    if (!pressed)
        return;
    namespace midi = ostinel::layout::midi;
    g.setColour (EditorColours::pressedShade);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (midi::pressedInset), midi::pressedCorner);
}

void MIDIButton::setPressed (bool shouldBePressed)
{
    if (pressed == shouldBePressed)
        return;
    pressed = shouldBePressed;
    repaint();
}

// The hint also comes when the pointer enters, before any move.
void MIDIButton::mouseEnter (const juce::MouseEvent& e) { mouseMove (e); }

void MIDIButton::mouseDown (const juce::MouseEvent&)
{
    hideTooltip();
    fileReady = false;
    // Disabled (in a parent), or a drag of the file is still under way and a
    // host may be reading it: leave the file alone.
    if (!isEnabled() || exportFile.isHeld())
        return;

    setPressed (true);
    const auto pattern = PatternMidi::fromParameters (parameters, settings.getTempo(), settings.getTimeSigNumerator(),
                                                      settings.getTimeSigDenominator());
    // Nothing is reported when the file cannot be written, but neither is a
    // drag of an old file (or of none) started.
    fileReady = exportFile.write (pattern.toFileBytes()) == PatternExportFile::WriteResult::written;
    if (fileReady)
        startDrag();
}

void MIDIButton::mouseUp (const juce::MouseEvent&) { setPressed (false); }

void MIDIButton::mouseDrag (const juce::MouseEvent&)
{
    if (fileReady && isEnabled() && !exportFile.isHeld())
        startDrag();
}

void MIDIButton::startDrag()
{
    // A drag starts from a window; a button not on screen has none.
    if (getPeer() == nullptr)
        return;

    // The file stays held until the framework reports the end of the drag.
    // The hold is taken first, because where the drag blocks (Windows) the
    // report comes before the call returns.
    // The drag may end without a release reaching the button, so its end
    // also lifts the pressed state (if the button is still there).
    auto& file = exportFile;
    const int token = file.beginDrag();
    const juce::Component::SafePointer<MIDIButton> self (this);
    const bool started =
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({dragItemFor (file.getFile())}, true, this,
                                                                    [&file, token, self]
                                                                    {
                                                                        file.endDrag (token);
                                                                        if (self != nullptr)
                                                                            self->setPressed (false);
                                                                    });
    if (!started)
        file.endDrag (token);
}

juce::String MIDIButton::dragItemFor (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    return juce::URL (file).toString (false);
#else
    return file.getFullPathName();
#endif
}
