/*
 * Forwards prepare and release to every Director in the borrowed array and, each block, lets each
 * active one render into both channels of the region. The region is cleared only when no Director
 * is active.
 */
#include "dsp/DirectorMix.h"

void DirectorMix::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    for (int i = 0; i < numDirectors; ++i)
        directors[i].prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void DirectorMix::releaseResources()
{
    for (int i = 0; i < numDirectors; ++i)
        directors[i].releaseResources();
}

void DirectorMix::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& buffer = *info.buffer;
    jassert (buffer.getNumChannels() == 2);
    if (buffer.getNumChannels() < 2)
    {
        info.clearActiveBufferRegion();
        return;
    }

    float* left = buffer.getWritePointer (0, info.startSample);
    float* right = buffer.getWritePointer (1, info.startSample);

    bool any = false;
    for (int i = 0; i < numDirectors; ++i)
    {
        if (directors[i].isActive())
        {
            // The last argument tells this Director whether an earlier one already wrote the
            // region.
            directors[i].render (left, right, info.numSamples, any);
            any = true;
        }
    }

    if (!any)
        info.clearActiveBufferRegion();
}
