#pragma once

#include "FakePlayHead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <thread>

class OstinelProcessor;

// Renders a processor from its own thread at real-time pace, the way a
// host's audio thread does, with the host's transport at 120 bpm in 4/4
// (playing or stopped, switchable while it runs). Stops and joins on
// destruction.
class RenderThread
{
public:
    explicit RenderThread (OstinelProcessor& processor, bool playing = true);
    ~RenderThread();

    RenderThread (const RenderThread&) = delete;
    RenderThread& operator= (const RenderThread&) = delete;

    void setPlaying (bool shouldPlay) { playing.store (shouldPlay); }
    int blocksRendered() const { return blocks.load(); }
    // CPU time the rendering thread has used so far, in seconds.
    double cpuSeconds() const { return cpu.load(); }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

private:
    void run();

    OstinelProcessor& processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer{2, blockSize};
    std::atomic<bool> playing;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<double> cpu{0.0};
    std::thread thread;
};
