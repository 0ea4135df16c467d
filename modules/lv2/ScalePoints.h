#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace lv2
{
// The choices of one parameter as the plug-in description must list them: in
// the parameter's own range, the unit its minimum, maximum and default use and
// that hosts send, one value per choice in the description's order.
struct ParameterChoices
{
    juce::String iri;
    std::vector<float> values;
};

// The framework's description writer lists each choice's value normalised
// (0 to 1) although the parameter's range is given in real units, so a host
// that picks a choice would send the wrong value. Returns the description
// with the "rdf:value" of each listed parameter's scale points replaced by
// the real values. A parameter that is missing, or whose number of scale
// points differs from its values, is left as it is.
juce::String withChoiceValuesInRange (const juce::String& description, const std::vector<ParameterChoices>& choices);
} // namespace lv2
