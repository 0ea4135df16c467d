#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The position record the rhythm engine works with, filled from the host's
// play head: 120 bpm, 4/4, stopped and all positions 0 when the host gives
// nothing. A time signature with a part of 0 or less counts as 4/4.
juce::AudioPlayHead::CurrentPositionInfo readPlayHead (juce::AudioPlayHead* playHead);

juce::AudioPlayHead::CurrentPositionInfo toCurrentPositionInfo (const juce::AudioPlayHead::PositionInfo& info);
