#pragma once

#include "editor/ParameterSwitch.h"

#include <memory>

// A vertical multi-position slide switch: the mouse position along its track
// sets the parameter (top is the maximum), and the parameter rounds to its
// nearest step. Control-click sets the default.
class BitmapSwitch : public ParameterSwitch
{
public:
    BitmapSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Image filmStrip,
                  int frameCount);

    // The panel's accent switch.
    static std::unique_ptr<BitmapSwitch> forAccent (juce::AudioProcessorValueTreeState& tree, juce::Image filmStrip,
                                                    int frameCount);

    // Dead zones, in pixels, before the start (top) and after the end of the track.
    void setMargins (int start, int end);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void setFromPosition (const juce::MouseEvent& e);

    int startMargin = 0;
    int endMargin = 0;
};
