#include "editor/MIDIButton.h"

#include "core/KV7Settings.h"
#include "core/ParameterIDs.h"
#include "rhythm/PatternMidi.h"

MIDIButton::MIDIButton (juce::AudioProcessorValueTreeState& tree, const KV7Settings& engineSettings,
                        PatternExportFile& file)
    : PopupControl ({Tooltip::right, /* hoverNeedsEnabled */ false, /* opensOnlyUnderPointer */ true,
                     /* hideTimerFromOpening */ true})
    , parameters (tree)
    , settings (engineSettings)
    , exportFile (file)
{
    setShowPopupOnHover (true);
    parameters.addParameterListener (ParamIDs::autoRhythm, this);
    if (const auto* value = parameters.getRawParameterValue (ParamIDs::autoRhythm))
        rhythmOn.store (value->load() > 0.0f);
    applyEnabledState();
    startRefreshing();
}

MIDIButton::~MIDIButton() { parameters.removeParameterListener (ParamIDs::autoRhythm, this); }

void MIDIButton::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Host automation calls this on the audio thread: only the flag is
    // stored there, and the refresh clock applies it.
    if (parameterID != ParamIDs::autoRhythm)
        return;
    rhythmOn.store (newValue > 0.0f);
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyEnabledState();
}

void MIDIButton::timerCallback() { applyEnabledState(); }

void MIDIButton::applyEnabledState()
{
    const bool on = rhythmOn.load();
    if (isEnabled() != on)
        setEnabled (on);
}

// The hint also comes when the pointer enters, before any move.
void MIDIButton::mouseEnter (const juce::MouseEvent& e) { mouseMove (e); }

void MIDIButton::mouseDown (const juce::MouseEvent&)
{
    hideTooltip();
    applyEnabledState();
    fileReady = false;
    // Disabled (here or in a parent), or a drag of the file is still under
    // way and a host may be reading it: leave the file alone.
    if (!isEnabled() || exportFile.isHeld())
        return;

    const auto pattern = PatternMidi::fromParameters (parameters, settings.getTempo(), settings.getTimeSigNumerator(),
                                                      settings.getTimeSigDenominator());
    // Nothing is reported when the file cannot be written, but neither is a
    // drag of an old file (or of none) started.
    fileReady = exportFile.write (pattern.toFileBytes()) == PatternExportFile::WriteResult::written;
    if (fileReady)
        startDrag();
}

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
    auto& file = exportFile;
    const int token = file.beginDrag();
    const bool started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        {dragItemFor (file.getFile())}, true, this, [&file, token] { file.endDrag (token); });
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
