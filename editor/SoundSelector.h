#pragma once

#include "editor/RefreshClock.h"
#include "editor/SoundButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The row of four sound buttons (Basic, Bright, Soft, Snap). The button of
// the current `sound` value is lit; every clap flashes its sound's button.
class SoundSelector : public juce::Component, private SoundButton::Listener, private RefreshClock::Client
{
public:
    static constexpr int numButtons = 4;

    explicit SoundSelector (juce::AudioProcessorValueTreeState& parameters);
    ~SoundSelector() override;

    SoundButton& getButton (int index) { return *buttons[static_cast<size_t> (index)]; }

    void resized() override;

    // A clap of this sound index started (message thread).
    void noteTriggered (int sound);
    // Lights the button of the current `sound` value.
    void timerCallback() override;

private:
    void soundButtonClicked (SoundButton* button) override;
    void select (int index);

    juce::AudioProcessorValueTreeState& parameters;
    const std::atomic<float>* soundValue;
    std::vector<std::unique_ptr<SoundButton>> buttons;
};
