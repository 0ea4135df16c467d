/*
 * Writes its fixed normalised value to the parameter on every press, as one change gesture.
 */
#include "editor/HiddenButton.h"

#include "editor/ChangeGesture.h"

HiddenButton::HiddenButton (juce::RangedAudioParameter& p, float v)
    : parameter (p)
    , value (v)
{
}

void HiddenButton::mouseDown (const juce::MouseEvent&) { ChangeGesture::write (parameter, value); }
