/*
 * Builds every pattern's step IDs once, then answers each lookup by comparing against that table,
 * so no text is built on the audio thread.
 */
#include "core/StepParameterIndex.h"

#include "core/ParameterLayout.h"

StepParameterIndex::StepParameterIndex()
{
    // Index p * numSteps + s; find recovers pattern and step by dividing that index by numSteps
    // and taking the remainder.
    for (int p = 0; p < ParamIDs::numPatterns; ++p)
        for (int s = 0; s < ParamIDs::numSteps; ++s)
            ids[static_cast<size_t> (p * ParamIDs::numSteps + s)] = stepParameterID (p, s);
}

std::optional<StepParameterIndex::Step> StepParameterIndex::find (const juce::String& id) const noexcept
{
    if (!id.startsWith (ParamIDs::stepPrefix))
        return std::nullopt;

    for (size_t i = 0; i < ids.size(); ++i)
        if (id == ids[i])
            return Step{static_cast<int> (i) / ParamIDs::numSteps, static_cast<int> (i) % ParamIDs::numSteps};

    return std::nullopt;
}
