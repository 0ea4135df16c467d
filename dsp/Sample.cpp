#include "dsp/Sample.h"

#include <algorithm>
#include <cmath>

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

    int frame = std::min (delay, n);
    delay -= frame;
    std::fill (left, left + frame, 0.0f);
    if (right != nullptr)
        std::fill (right, right + frame, 0.0f);

    if (frame < n)
    {
        const bool stereoSource = buffer->getNumChannels() > 1;
        if (right != nullptr)
            frame = stereoSource ? interpolate<true, Output::stereo> (left, right, frame, n)
                                 : interpolate<false, Output::stereo> (left, right, frame, n);
        else
            frame = stereoSource ? interpolate<true, Output::mono> (left, right, frame, n)
                                 : interpolate<false, Output::mono> (left, right, frame, n);
    }

    std::fill (left + frame, left + n, 0.0f);
    if (right != nullptr)
        std::fill (right + frame, right + n, 0.0f);

    for (int ch = 2; ch < numChannels; ++ch)
        dest.clear (ch, info.startSample, n);

    // A placement gain of zero clears its channel, as a gain stage after
    // the sample would (which leaves no signed zeros).
    for (int ch = 0; ch < std::min (2, numChannels); ++ch)
        if (placement[static_cast<size_t> (ch)] == 0.0f)
            dest.clear (ch, info.startSample, n);
}

void Sample::addTo (float* left, float* right, int n) noexcept
{
    if (!playing || !hasBuffer)
        return;

    const int frame = std::min (delay, n);
    delay -= frame;

    if (frame < n)
    {
        if (buffer->getNumChannels() > 1)
            interpolate<true, Output::stereoAdded> (left, right, frame, n);
        else
            interpolate<false, Output::stereoAdded> (left, right, frame, n);
    }
}

template <bool stereoSource, Sample::Output output>
int Sample::interpolate (float* left, float* right, int frame, int n) noexcept
{
    // Locals, so that the stores into the destination cannot make the
    // compiler reload them every frame.
    const float* s0 = buffer->getReadPointer (0);
    const float* s1 = buffer->getReadPointer (stereoSource ? 1 : 0);
    const double end = static_cast<double> (buffer->getNumSamples() - paddingFrames);
    const double step = increment;
    const float g = gain;
    const float pl = placement[0];
    const float pr = placement[1];
    double pos = position;

    // A whole-number step from a whole-number position (the default pitch at
    // 48 and 96 kHz) never leaves whole numbers: the frames are plain copies.
    if (step >= 1.0 && step <= 64.0 && step == std::floor (step) && pos == std::floor (pos))
    {
        const int wholeStep = static_cast<int> (step);
        if (wholeStep == 2)
            return copyWholeSteps<stereoSource, output, 2> (left, right, frame, n, wholeStep);
        if (wholeStep == 1)
            return copyWholeSteps<stereoSource, output, 1> (left, right, frame, n, wholeStep);
        return copyWholeSteps<stereoSource, output, 0> (left, right, frame, n, wholeStep);
    }

    while (frame < n)
    {
        const int i = static_cast<int> (pos);
        const float t = static_cast<float> (pos - i);
        const float l = (1.0f - t) * s0[i] + t * s0[i + 1];
        const float r = stereoSource ? (1.0f - t) * s1[i] + t * s1[i + 1] : l;

        if constexpr (output == Output::stereo)
        {
            left[frame] = l * g * pl;
            right[frame] = r * g * pr;
        }
        else if constexpr (output == Output::stereoAdded)
        {
            left[frame] += l * g * pl;
            right[frame] += r * g * pr;
        }
        else
        {
            left[frame] = (l * g + r * g) * 0.5f * pl;
        }

        ++frame;
        pos += step;

        if (pos > end)
        {
            playing = false;
            break;
        }
    }

    position = pos;
    return frame;
}

template <bool stereoSource, Sample::Output output, int stepFrames>
int Sample::copyWholeSteps (float* left, float* right, int frame, int n, int runtimeStep) noexcept
{
    const int step = stepFrames > 0 ? stepFrames : runtimeStep;
    const float* const __restrict s0 = buffer->getReadPointer (0);
    const float* const __restrict s1 = buffer->getReadPointer (stereoSource ? 1 : 0);
    float* const __restrict l = left;
    float* const __restrict r = right;
    const float g = gain;
    const float pl = placement[0];
    const float pr = placement[1];
    const int last = buffer->getNumSamples() - paddingFrames;
    const int first = static_cast<int> (position);

    // The general loop writes a frame and stops once the next position is
    // past the last real frame: that is (last - first) / step + 1 frames.
    const int remaining = (last - first) / step + 1;
    const int count = std::min (n - frame, remaining);

    for (int k = 0; k < count; ++k)
    {
        const int i = first + k * step;
        // The general formula with t = 0: 1 * a + 0 * b, kept as a + 0 * b so
        // that every result, signed zeros included, stays the same.
        const float a = s0[i] + 0.0f * s0[i + 1];
        const float b = stereoSource ? s1[i] + 0.0f * s1[i + 1] : a;

        if constexpr (output == Output::stereo)
        {
            l[frame + k] = a * g * pl;
            r[frame + k] = b * g * pr;
        }
        else if constexpr (output == Output::stereoAdded)
        {
            l[frame + k] += a * g * pl;
            r[frame + k] += b * g * pr;
        }
        else
        {
            l[frame + k] = (a * g + b * g) * 0.5f * pl;
        }
    }

    position = static_cast<double> (first + count * step);
    if (count == remaining)
        playing = false;
    return frame + count;
}
