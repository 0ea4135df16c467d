/*
 * Connects each parameter of the tree to a listener of its own. The constructor walks the
 * parameters in host index order, stores each one's index and the shared targets, and registers
 * the listener by ID. A change then calls applyParameterChange with that stored index, and the
 * destructor unregisters through the same index.
 */
#include "plugin/ParameterChanges.h"

#include "plugin/ParameterLayout.h"

ParameterChanges::ParameterChanges (juce::AudioProcessorValueTreeState& t, const ParameterTargets& targets)
    : tree (t)
{
    const auto& parameters = tree.processor.getParameters();
    jassert (parameters.size() == static_cast<int> (listeners.size()));

    for (size_t i = 0; i < listeners.size(); ++i)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[static_cast<int> (i)]))
        {
            listeners[i].targets = &targets;
            listeners[i].index = parameter->getParameterIndex();
            tree.addParameterListener (parameter->paramID, &listeners[i]);
        }
}

ParameterChanges::~ParameterChanges()
{
    const auto& parameters = tree.processor.getParameters();
    for (auto& listener : listeners)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[listener.index]))
            tree.removeParameterListener (parameter->paramID, &listener);
}

void ParameterChanges::IndexedListener::parameterChanged (const juce::String&, float newValue)
{
    applyParameterChange (*targets, index, newValue);
}
