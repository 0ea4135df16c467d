#include "dsp/Panner.h"

#include <cmath>

void Panner::setPosition (float x) noexcept
{
    // Positions come from sums of rounded floats and may stray a hair outside
    // 0...1; the sine of a negative angle would make the power NaN.
    const float p = juce::jlimit (0.0f, 1.0f, x);
    constexpr float halfPi = 1.5707964f;
    leftGain = std::pow (std::sin ((1.0f - p) * halfPi), 1.5f);
    rightGain = std::pow (std::sin (p * halfPi), 1.5f);
}

void Panner::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void Panner::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void Panner::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    source->getNextAudioBlock (info);
    apply (*info.buffer, info.startSample, info.numSamples);
}

void Panner::apply (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept
{
    if (buffer.getNumChannels() > 0)
        buffer.applyGain (0, startSample, numSamples, leftGain);
    if (buffer.getNumChannels() > 1)
        buffer.applyGain (1, startSample, numSamples, rightGain);
}
