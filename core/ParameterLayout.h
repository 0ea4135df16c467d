#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Creates the 51 parameters on the tree, in host index order, and registers
// the listener on every one of them.
void createOstinelParameters (juce::AudioProcessorValueTreeState& tree,
                              juce::AudioProcessorValueTreeState::Listener& listener);

// "step_<pattern>_<step>", both in plain decimal.
juce::String stepParameterID (int pattern, int step);

// The plain value a typed text gives the parameter with this ID, before its
// range applies (the parameter clamps it); NaN when the text is refused or
// the ID is unknown. The parameters read typed text with the same readers.
float readTypedValue (const juce::String& parameterID, const juce::String& text);
