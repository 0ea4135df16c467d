#pragma once

#include "ground/ParameterIDs.h"
#include "plugin/ParameterTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Hands every change of a parameter of the tree to applyParameterChange with
// that parameter's host index. Each parameter gets a listener of its own that
// knows the index, resolved once here, so a change (on any thread, hosts
// automate on the audio thread) compares no IDs and allocates nothing.
class ParameterChanges
{
public:
    // The tree's parameters must exist; both must outlive this object.
    ParameterChanges (juce::AudioProcessorValueTreeState& tree, const ParameterTargets& targets);
    ~ParameterChanges();

    ParameterChanges (const ParameterChanges&) = delete;
    ParameterChanges& operator= (const ParameterChanges&) = delete;

private:
    struct IndexedListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float newValue) override;

        const ParameterTargets* targets = nullptr;
        int index = -1;
    };

    juce::AudioProcessorValueTreeState& tree;
    std::array<IndexedListener, ParamIDs::numParameters> listeners;
};
