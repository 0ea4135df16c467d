#pragma once

#include "editor/ChangeGesture.h"
#include "editor/FilmStrip.h"
#include "editor/PopupControl.h"
#include "editor/RefreshClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What the film-strip switches share: a parameter found by ID in the tree,
// a frame per step painted at half size from the top-left corner, one change
// gesture per press, a bubble with the parameter's name and value (on hover,
// and while pressed), and a repaint on the tick of the editor's refresh clock
// that finds the parameter's value changed.
class ParameterSwitch : public PopupControl, private RefreshClock::Client
{
public:
    ~ParameterSwitch() override;

    const juce::String& getParameterID() const { return parameterID; }

    // Words after the value in the bubble, for a switch whose name alone
    // does not say what it does.
    void setNote (const juce::String& text) { note = text; }

    // Frame round((frameCount − 1) × normalised value), at half the frame size.
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    ParameterSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Image filmStrip,
                     int frameCount);

    // The parameter's normalised value, 0 without a parameter.
    float currentValue() const;
    float defaultValue() const;
    // A press: opens its change gesture (closing one left open first) and
    // asks for the value bubble.
    void beginPress();
    // Writes a normalised value, telling the host.
    void setValueNotifyingHost (float value);

private:
    juce::String popupText() const override;
    void timerCallback() override;

    juce::String parameterID;
    juce::RangedAudioParameter* parameter;
    FilmStrip filmStrip;
    ChangeGesture gesture;
    juce::String note;
    float shownValue = 0.0f;
};
