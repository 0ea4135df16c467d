#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The glass shine around the display, drawn behind it. Disabled and
// transparent to the mouse: clicks pass through to what lies below.
class DisplayShine : public juce::Component
{
public:
    DisplayShine();

    void paint (juce::Graphics& g) override;

private:
    juce::Image shineImage;
};
