#include "dsp/Envelope.h"

#include "dsp/EngineSettings.h"

#include <algorithm>
#include <cmath>

void Envelope::start (int delayFrames) noexcept
{
    state = hold;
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
    const int n = info.numSamples;

    float* channels[2]{};
    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = buffer.getWritePointer (ch, info.startSample);

    const auto applyGain = [&] (int from, int to, float gain)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch] + from, gain, to - from);
    };

    const float u = settings != nullptr ? settings->getDecayStep() : 0.0f;
    // Shape s = 0.5 (k = -1) is linear; smaller s holds the level longer and
    // drops it late.
    const float k = 1.0f - 1.0f / (settings != nullptr ? settings->getDecayCurve() : 0.5f);
    const auto decayGain = [k] (float e) { return 1.0f - e / ((e - 1.0f) * k + e); };

    float e = phase;
    int i = 0;

    // The block is taken in runs of one state; a hold passes the signal as it is.
    while (i < n)
    {
        if (state == hold)
        {
            // The frame on which the counter runs out is still held.
            const int run = std::min (n - i, std::max (1, holdCounter));
            holdCounter -= run;
            i += run;

            if (holdCounter <= 0)
            {
                state = decay;
                e = 0.0f;
            }
        }
        else if (state == decay)
        {
            if (u == 0.0f)
            {
                // Without a decay step the gain stays where it is.
                if (const float gain = decayGain (e); gain != 1.0f)
                    applyGain (i, n, gain);
                i = n;
            }
            else
            {
                for (; i < n && state == decay; ++i)
                {
                    // This frame's gain uses the phase before the step.
                    const float gain = decayGain (e);
                    e += u;
                    if (e > 1.0f)
                        state = off;

                    for (int ch = 0; ch < numChannels; ++ch)
                        channels[ch][i] *= gain;
                }
            }
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
                std::fill (channels[ch] + i, channels[ch] + n, 0.0f);
            i = n;
        }
    }

    phase = e;
}
