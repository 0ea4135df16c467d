/*
 * Narrows a stereo source after it renders: each channel takes a share of the other, and full
 * width or a mono buffer is left untouched.
 */
#include "dsp/StereoSpread.h"

float StereoSpread::widthForSpread (float spread) noexcept
{
    // Spread 0.1 gives width 0.4; every spread from 0.25 up gives 1.
    return juce::jlimit (0.0f, 1.0f, spread < 0.25f ? spread * 4.0f : 1.0f);
}

void StereoSpread::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void StereoSpread::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void StereoSpread::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    source->getNextAudioBlock (info);
    apply (*info.buffer, info.startSample, info.numSamples);
}

void StereoSpread::apply (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept
{
    if (width >= 1.0f || buffer.getNumChannels() < 2)
        return;

    // m is the other channel's share and g = 1 - m, so the gains sum to 1: width 0.5 gives 0.75
    // and 0.25, width 0 gives 0.5 each.
    const float m = 0.5f - 0.5f * width;
    const float g = 1.0f - m;
    auto* left = buffer.getWritePointer (0, startSample);
    auto* right = buffer.getWritePointer (1, startSample);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both are read before either is written, so each side mixes in the other's original
        // sample.
        const float l = left[i];
        const float r = right[i];
        left[i] = g * l + m * r;
        right[i] = g * r + m * l;
    }
}
