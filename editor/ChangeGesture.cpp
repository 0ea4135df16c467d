/*
 * Pairs a parameter's begin and end change-gesture calls and tracks whether one is open. The
 * destructor closes any gesture still open.
 */
#include "editor/ChangeGesture.h"

ChangeGesture::ChangeGesture (juce::RangedAudioParameter* p)
    : parameter (p)
{
}

ChangeGesture::~ChangeGesture() { end(); }

void ChangeGesture::write (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void ChangeGesture::begin()
{
    if (parameter == nullptr)
        return;
    // Closes a gesture left open, so the host never sees two begins without an end.
    end();
    parameter->beginChangeGesture();
    open = true;
}

void ChangeGesture::end()
{
    if (!open)
        return;
    parameter->endChangeGesture();
    open = false;
}
