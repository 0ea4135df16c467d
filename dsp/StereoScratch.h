#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

// A fixed piece of stereo memory in which a stage of the mix renders before
// it is summed: sized once, so rendering into it never allocates. Longer
// blocks are rendered in pieces of `frames`.
struct StereoScratch
{
    static constexpr int frames = 256;

    // A buffer over the first n frames, without allocation.
    juce::AudioBuffer<float> view (int n) noexcept
    {
        jassert (n <= frames);
        float* channels[2]{left.data(), right.data()};
        return {channels, 2, n};
    }

    std::array<float, frames> left{};
    std::array<float, frames> right{};
};

// Fills a region of any channel count from a renderer of stereo pieces,
// render (left, right, n) with n at most StereoScratch::frames: straight into
// the first two channels (the others cleared), or for a single channel
// through `mono` as the average of the two.
template <typename RenderStereo>
void renderStereoPieces (const juce::AudioSourceChannelInfo& info, StereoScratch& mono, RenderStereo&& render)
{
    auto& buffer = *info.buffer;
    const int numChannels = buffer.getNumChannels();

    for (int done = 0; done < info.numSamples;)
    {
        const int n = std::min (StereoScratch::frames, info.numSamples - done);
        const int start = info.startSample + done;

        if (numChannels >= 2)
        {
            render (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n);
        }
        else if (numChannels == 1)
        {
            render (mono.left.data(), mono.right.data(), n);
            float* out = buffer.getWritePointer (0, start);
            for (int i = 0; i < n; ++i)
                out[i] = (mono.left[static_cast<size_t> (i)] + mono.right[static_cast<size_t> (i)]) * 0.5f;
        }
        done += n;
    }

    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, info.startSample, info.numSamples);
}
