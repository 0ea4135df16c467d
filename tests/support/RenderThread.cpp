/*
 * Drives an OstinelProcessor the way a host's audio thread would. The constructor sets a 120 bpm
 * 4/4 play head, prepares the processor and then starts run() on a new thread. run() renders one
 * block per block period against a steady-clock deadline. The destructor stops the loop and joins
 * the thread before detaching the play head.
 */
#include "RenderThread.h"

#include "plugin/OstinelProcessor.h"

#include <chrono>
#include <ctime>

namespace
{
double threadCpuSeconds()
{
    timespec now{};
    // Measures only the calling thread's CPU time, so the value that run() stores is the render
    // thread's own.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}
} // namespace

RenderThread::RenderThread (OstinelProcessor& p, bool shouldPlay)
    : processor (p)
    , playing (shouldPlay)
{
    playHead.info.setBpm (120.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    playHead.info.setPpqPosition (0.0);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setPlayHead (&playHead);
    // The thread starts last, after prepareToPlay and setPlayHead, so run() never renders an
    // unprepared processor or one without a play head.
    thread = std::thread ([this] { run(); });
}

RenderThread::~RenderThread()
{
    running.store (false);
    thread.join();
    processor.setPlayHead (nullptr);
}

void RenderThread::run()
{
    using clock = std::chrono::steady_clock;
    const auto blockDuration =
        std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
    // Quarter notes per block at 120 bpm.
    constexpr double beatsPerBlock = blockSize / sampleRate * 2.0;

    juce::MidiBuffer midi;
    double ppq = 0.0;
    auto deadline = clock::now();
    while (running.load())
    {
        const bool isPlaying = playing.load();
        playHead.info.setIsPlaying (isPlaying);
        playHead.info.setPpqPosition (ppq);
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        if (isPlaying)
            ppq += beatsPerBlock;
        blocks.fetch_add (1);
        cpu.store (threadCpuSeconds());

        // Advancing an absolute deadline keeps processing time from adding drift. At 512 frames
        // and 48 kHz, each block is about 10.67 ms and moves the transport 0.0213 quarter notes.
        deadline += blockDuration;
        std::this_thread::sleep_until (deadline);
    }
}
