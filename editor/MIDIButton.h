#pragma once

#include "editor/PopupControl.h"
#include "rhythm/PatternExportFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

class EngineSettings;

// The handle the musician drags the current auto-rhythm pattern from into the
// host's arrangement. A press writes one bar of the pattern (clap type, slide,
// host tempo and time signature included) as a MIDI file and starts an
// operating-system drag of it; a drag after the press starts it again. The
// pattern is exported whether or not the rhythm is on or the transport runs:
// the file holds the pattern, not what plays. The button paints only a
// shade over its area while pressed: its frame and lettering belong to the
// panel that holds it. Hovering shows a hint beside it that goes after a
// while.
class MIDIButton : public PopupControl
{
public:
    static constexpr const char* hintText = "Drag MIDI file to host sequencer.";

    MIDIButton (juce::AudioProcessorValueTreeState& parameters, const EngineSettings& settings,
                PatternExportFile& exportFile = PatternExportFile::shared());

    // Whether the last press wrote the file (and so may start drags).
    bool isFileReady() const { return fileReady; }
    // Whether the button shows its pressed state.
    bool isPressed() const { return pressed; }
    Tooltip* getTooltip() const { return getPopup(); }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // What the drag hands over for a file: a file URI on Linux (the drag
    // carries a text/uri-list, where a space must be written %20), the plain
    // path elsewhere.
    static juce::String dragItemFor (const juce::File& file);

private:
    juce::String popupText() const override { return hintText; }

    void startDrag();
    void setPressed (bool shouldBePressed);

    juce::AudioProcessorValueTreeState& parameters;
    const EngineSettings& settings;
    PatternExportFile& exportFile;
    bool fileReady = false;
    bool pressed = false;
};
