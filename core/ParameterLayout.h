#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Creates the 51 parameters on the tree, in host index order, and registers
// the listener on every one of them.
void createOstinelParameters (juce::AudioProcessorValueTreeState& tree,
                              juce::AudioProcessorValueTreeState::Listener& listener);

// "step_<pattern>_<step>", both in plain decimal.
juce::String stepParameterID (int pattern, int step);
