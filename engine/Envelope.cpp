/*
 * Gates a source through hold, decay and off states. start() sets a hold of the delay plus 50 ms.
 * The gain then falls from 1 to 0 along a curve shaped by the settings' decay curve, advancing by
 * the decay step each sample. After that the output stays silent until the next start().
 */
#include "engine/Envelope.h"

#include "core/KV7Settings.h"

#include <cmath>

void Envelope::start (int delayFrames) noexcept
{
    state = hold;
    // Example: at 48000 Hz the hold lasts delayFrames + 2400 frames.
    holdCounter = delayFrames + static_cast<int> (std::roundf (sampleRate * 0.05f));
}

void Envelope::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    sampleRate = static_cast<float> (rate);
    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, rate);
}

void Envelope::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void Envelope::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source != nullptr)
        source->getNextAudioBlock (info);
    else
        info.clearActiveBufferRegion();

    auto& buffer = *info.buffer;
    const int numChannels = std::min (2, buffer.getNumChannels());

    if (state == off)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.clear (ch, info.startSample, info.numSamples);
        return;
    }

    const float u = settings != nullptr ? settings->getDecayStep() : 0.0f;
    // With a curve of 0.25, k is -3, so halfway through (e = 0.5) the gain is 1 - 0.5 / 2 = 0.75
    // instead of the linear 0.5.
    const float k = 1.0f - 1.0f / (settings != nullptr ? settings->getDecayCurve() : 0.5f);

    float* channels[2]{};
    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = buffer.getWritePointer (ch, info.startSample);

    float e = phase;

    for (int i = 0; i < info.numSamples; ++i)
    {
        float gain;

        if (state == hold)
        {
            gain = 1.0f;
            if (--holdCounter <= 0)
            {
                state = decay;
                e = 0.0f;
            }
        }
        else if (state == decay)
        {
            // Shape s = 0.5 (k = -1) is linear; smaller s holds the level
            // longer and drops it late.
            gain = 1.0f - e / ((e - 1.0f) * k + e);
            e += u;
            if (e > 1.0f)
                state = off;
        }
        else
        {
            gain = 0.0f;
        }

        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }

    // The decay position carries across blocks. Hold and off ignore it, and entering decay resets
    // it to 0.
    phase = e;
}
