/*
 * Plays a recording from its start at a variable rate with linear interpolation, after an optional
 * delay in frames. It writes the first two destination channels and clears any others. setBuffer
 * rejects recordings shorter than the padding, and start arms playback only when a buffer is
 * present. Each block writes silence for the remaining delay, then interpolated frames until the
 * read position passes the end before the padding, then silence.
 */
#include "engine/Sample.h"

#include <algorithm>

void Sample::setBuffer (const juce::AudioBuffer<float>* recording) noexcept
{
    // A buffer without the zero padding (or without channels) cannot be read
    // safely by the interpolation: treat it as missing.
    const bool usable =
        recording != nullptr && recording->getNumChannels() > 0 && recording->getNumSamples() >= paddingFrames;

    buffer = usable ? recording : nullptr;
    hasBuffer = usable;
    position = 0.0;
}

void Sample::start (int delayFrames) noexcept
{
    if (!hasBuffer)
        return;

    position = 0.0;
    // Negative delays count as zero.
    delay = std::max (0, delayFrames);
    playing = true;
}

void Sample::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& dest = *info.buffer;
    const int numChannels = dest.getNumChannels();

    if (!playing || !hasBuffer || numChannels == 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    const int n = info.numSamples;
    float* left = dest.getWritePointer (0, info.startSample);
    float* right = numChannels > 1 ? dest.getWritePointer (1, info.startSample) : nullptr;

    // Example: with 300 delay frames left and a 256-frame block, the whole block is silent and 44
    // frames carry over to the next block.
    int frame = std::min (delay, n);
    delay -= frame;
    std::fill (left, left + frame, 0.0f);
    if (right != nullptr)
        std::fill (right, right + frame, 0.0f);

    if (frame < n)
    {
        const bool stereoSource = buffer->getNumChannels() > 1;
        // The four template variants settle the mono or stereo choice for source and destination
        // outside the per-frame loop.
        if (right != nullptr)
            frame = stereoSource ? interpolate<true, true> (left, right, frame, n)
                                 : interpolate<false, true> (left, right, frame, n);
        else
            frame = stereoSource ? interpolate<true, false> (left, right, frame, n)
                                 : interpolate<false, false> (left, right, frame, n);
    }

    std::fill (left + frame, left + n, 0.0f);
    if (right != nullptr)
        std::fill (right + frame, right + n, 0.0f);

    for (int ch = 2; ch < numChannels; ++ch)
        dest.clear (ch, info.startSample, n);
}

template <bool stereoSource, bool stereoDestination>
int Sample::interpolate (float* left, float* right, int frame, int n) noexcept
{
    // Locals, so that the stores into the destination cannot make the
    // compiler reload them every frame.
    const float* s0 = buffer->getReadPointer (0);
    const float* s1 = buffer->getReadPointer (stereoSource ? 1 : 0);
    const double end = static_cast<double> (buffer->getNumSamples() - paddingFrames);
    const double step = increment;
    const float g = gain;
    double pos = position;

    while (frame < n)
    {
        const int i = static_cast<int> (pos);
        const float t = static_cast<float> (pos - i);
        const float l = (1.0f - t) * s0[i] + t * s0[i + 1];
        const float r = stereoSource ? (1.0f - t) * s1[i] + t * s1[i + 1] : l;

        if constexpr (stereoDestination)
        {
            left[frame] = l * g;
            right[frame] = r * g;
        }
        else
        {
            // A mono destination gets the average of both source channels, or the single channel
            // when the source is mono.
            left[frame] = (l * g + r * g) * 0.5f;
        }

        ++frame;
        pos += step;

        // The check comes after the write, so the frame at the end position is still played.
        // Playback then stops, and the next block is cleared.
        if (pos > end)
        {
            playing = false;
            break;
        }
    }

    position = pos;
    return frame;
}
