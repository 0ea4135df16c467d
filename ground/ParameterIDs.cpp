/*
 * Builds step parameter IDs: pattern 1, step 15 gives "step_1_15".
 */
#include "ground/ParameterIDs.h"

juce::String stepParameterID (int pattern, int step)
{
    return ParamIDs::stepPrefix + juce::String (pattern) + "_" + juce::String (step);
}
