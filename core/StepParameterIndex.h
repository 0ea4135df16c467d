#pragma once

#include "core/ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// Finds which pattern and step a step parameter's ID names ("step_1_7":
// pattern 1, step 7) without building any text, so parameter changes on the
// audio thread stay free of allocation. The IDs are made once, when the table
// is built.
class StepParameterIndex
{
public:
    struct Step
    {
        int pattern = 0;
        int step = 0;
    };

    StepParameterIndex();

    // Any thread, no allocation: the step the ID names, or nothing.
    std::optional<Step> find (const juce::String& id) const noexcept;

private:
    std::array<juce::String, ParamIDs::numPatterns * ParamIDs::numSteps> ids;
};
