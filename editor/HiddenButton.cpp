#include "editor/HiddenButton.h"

HiddenButton::HiddenButton (juce::RangedAudioParameter& p, float v)
    : parameter (p)
    , value (v)
{
}

void HiddenButton::mouseDown (const juce::MouseEvent&)
{
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}
