#pragma once

#include "editor/Tooltip.h"
#include "editor/TooltipOwner.h"
#include "rhythm/PatternExportFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

class KV7Settings;

// The handle the musician drags the current auto-rhythm pattern from into the
// host's arrangement. A press writes one bar of the pattern (clap type, slide,
// host tempo and time signature included) as a MIDI file and starts an
// operating-system drag of it; a drag after the press starts it again. The
// button is enabled exactly while "auto_rhythm" is on, and paints nothing:
// its surroundings belong to the panel that holds it.
class MIDIButton : public TooltipOwner, private juce::AudioProcessorValueTreeState::Listener, private juce::Timer
{
public:
    static constexpr const char* hintText = "Drag MIDI file to host sequencer.";
    static constexpr int hintHideDelayMs = 2000;
    static constexpr int timerIntervalMs = 33;

    MIDIButton (juce::AudioProcessorValueTreeState& parameters, const KV7Settings& settings,
                PatternExportFile& exportFile = PatternExportFile::shared());
    ~MIDIButton() override;

    // Whether the last press wrote the file (and so may start drags).
    bool isFileReady() const { return fileReady; }
    Tooltip* getTooltip() const { return tooltip.get(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    void hideTooltip() override;

    // What the drag hands over for a file: a file URI on Linux (the drag
    // carries a text/uri-list, where a space must be written %20), the plain
    // path elsewhere.
    static juce::String dragItemFor (const juce::File& file);

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    void showHint (juce::Point<int> screenPosition);
    void applyEnabledState();
    void startDrag();

    juce::AudioProcessorValueTreeState& parameters;
    const KV7Settings& settings;
    PatternExportFile& exportFile;
    std::unique_ptr<Tooltip> tooltip;
    bool fileReady = false;
    // Written by the parameter listener on any thread, applied on the message thread.
    std::atomic<bool> rhythmOn{false};
    // Where the last mouse move over the button happened.
    std::optional<juce::Point<int>> lastHoverPosition;
};
