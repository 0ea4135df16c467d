#pragma once

#include "editor/PanelLayout.h"
#include "editor/ParameterSwitch.h"

// A two-position switch. A click toggles it at once; a flick of more than
// 5 pixels right/up then forces it on and left/down off, whatever the click
// did. Control-click sets the default.
class BitmapToggleSwitch : public ParameterSwitch
{
public:
    // Travel, in pixels, beyond which a drag sets the switch.
    static constexpr int flickPixels = ostinel::layout::flickPixels;

    BitmapToggleSwitch (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID,
                        juce::Image filmStrip, int frameCount);

    // Flicks run along x instead of y.
    void setHorizontal() { horizontal = true; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    bool horizontal = false;
    int pressPosition = 0;
    // The value this switch wrote last during the current press.
    float state = 0.0f;
};
