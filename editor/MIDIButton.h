#pragma once

#include "editor/PopupControl.h"
#include "editor/RefreshClock.h"
#include "rhythm/PatternExportFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class KV7Settings;

// The handle the musician drags the current auto-rhythm pattern from into the
// host's arrangement. A press writes one bar of the pattern (clap type, slide,
// host tempo and time signature included) as a MIDI file and starts an
// operating-system drag of it; a drag after the press starts it again. The
// button is enabled exactly while "auto_rhythm" is on, and paints nothing:
// its surroundings belong to the panel that holds it. Hovering shows a hint
// beside it that goes after a while.
class MIDIButton : public PopupControl,
                   private juce::AudioProcessorValueTreeState::Listener,
                   private RefreshClock::Client
{
public:
    static constexpr const char* hintText = "Drag MIDI file to host sequencer.";

    MIDIButton (juce::AudioProcessorValueTreeState& parameters, const KV7Settings& settings,
                PatternExportFile& exportFile = PatternExportFile::shared());
    ~MIDIButton() override;

    // Whether the last press wrote the file (and so may start drags).
    bool isFileReady() const { return fileReady; }
    Tooltip* getTooltip() const { return getPopup(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    // What the drag hands over for a file: a file URI on Linux (the drag
    // carries a text/uri-list, where a space must be written %20), the plain
    // path elsewhere.
    static juce::String dragItemFor (const juce::File& file);

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    juce::String popupText() const override { return hintText; }

    void applyEnabledState();
    void startDrag();

    juce::AudioProcessorValueTreeState& parameters;
    const KV7Settings& settings;
    PatternExportFile& exportFile;
    bool fileReady = false;
    // Written by the parameter listener on any thread, applied on the message thread.
    std::atomic<bool> rhythmOn{false};
};
