#pragma once

#include "samples/SampleManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiSchedule;

// The clap groups a render can play: the clap type of each note in the
// schedule, the rhythm's clap type while the rhythm is on, and the echo
// chamber's recordings while the echo is up. Decoding only these keeps a
// render's start-up and memory to what its music uses.
SampleManager::GroupSet reachableGroups (const MidiSchedule& schedule,
                                         const juce::AudioProcessorValueTreeState& parameters);

// Whether the auto-rhythm claps in a render: switched on, with a step of the
// chosen pattern above silence.
bool rhythmMakesSound (const juce::AudioProcessorValueTreeState& parameters);
