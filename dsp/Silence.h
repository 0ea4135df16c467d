#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// True when every frame of the region is zero on every channel. Filters at
// rest use it to skip work that would turn silence into silence.
inline bool isSilent (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto range =
            juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch, startSample), numSamples);
        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }
    return true;
}
