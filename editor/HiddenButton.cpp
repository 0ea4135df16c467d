#include "editor/HiddenButton.h"

HiddenButton::HiddenButton (juce::RangedAudioParameter& p, float v)
    : parameter (p)
    , value (v)
{
}

void HiddenButton::mouseDown (const juce::MouseEvent&)
{
    // One gesture per click, so a host recording automation keeps it.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
