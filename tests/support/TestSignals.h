#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Small signal fixtures for the engine and effects tests.

// A source that writes fn (channel, frame) on two channels, the frame
// counting on from one block to the next.
class FunctionSource : public juce::AudioSource
{
public:
    explicit FunctionSource (std::function<float (int channel, int frame)> f)
        : fn (std::move (f))
    {
    }

    void prepareToPlay (int, double) override { ++prepareCount; }
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
            for (int i = 0; i < info.numSamples; ++i)
                info.buffer->setSample (ch, info.startSample + i, fn (ch, position + i));
        position += info.numSamples;
    }

    int prepareCount = 0;

private:
    std::function<float (int, int)> fn;
    int position = 0;
};

// A decoded recording as the sample library serves it: frames of fn, then
// four zero frames.
inline juce::AudioBuffer<float> makeRecording (int channels, int frames, const std::function<float (int, int)>& fn)
{
    juce::AudioBuffer<float> b (channels, frames + 4);
    b.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample (ch, i, fn (ch, i));
    return b;
}

// Renders one block of n frames from source into a fresh two-channel buffer.
inline juce::AudioBuffer<float> renderBlock (juce::AudioSource& source, int n, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, n);
    b.clear();
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&b, 0, n));
    return b;
}

inline float rms (const juce::AudioBuffer<float>& b, int channel, int start, int n)
{
    return b.getRMSLevel (channel, start, n);
}
