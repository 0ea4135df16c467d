#pragma once

#include "core/SettingsListeners.h"
#include "editor/SoundButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class KV7AudioProcessor;

// The row of four sound buttons (Basic, Bright, Soft, Snap). The button of
// the current `sound` value is lit; every clap flashes its sound's button.
class SoundSelector : public juce::Component,
                      private juce::AudioProcessorValueTreeState::Listener,
                      private SoundButton::Listener,
                      private NoteOnListener
{
public:
    static constexpr int numButtons = 4;

    SoundSelector (juce::AudioProcessorValueTreeState& parameters, KV7AudioProcessor& processor);
    ~SoundSelector() override;

    SoundButton& getButton (int index) { return *buttons[static_cast<size_t> (index)]; }

    void resized() override;

    // A clap of this sound index started (message thread).
    void noteTriggered (int sound) override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void soundButtonClicked (SoundButton* button) override;
    void select (int index);

    juce::AudioProcessorValueTreeState& parameters;
    KV7AudioProcessor& processor;
    std::vector<std::unique_ptr<SoundButton>> buttons;
};
