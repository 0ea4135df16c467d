#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An invisible click target that writes one fixed value to a parameter: the
// words beside a switch and the marks around the clappers knob. Each click is
// one change gesture around the write, which hosts record as automation.
class HiddenButton : public juce::Component
{
public:
    // value is normalised (0…1).
    HiddenButton (juce::RangedAudioParameter& parameter, float value);

    float getValue() const { return value; }

    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::RangedAudioParameter& parameter;
    const float value;
};
