#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

// Writes audio on a thread of its own, so that a long render encodes and
// writes one chunk while the engine renders the next. The samples reach the
// writer in order and unchanged; a failed write is kept and reported by the
// next call, after which nothing more is written.
class BackgroundWriter
{
public:
    // The writer must outlive this object. Frames gather into chunks of
    // chunkFrames; at most two chunks wait for the thread.
    BackgroundWriter (juce::AudioFormatWriter& writer, int numChannels, int chunkFrames = 32768);
    ~BackgroundWriter();
    BackgroundWriter (const BackgroundWriter&) = delete;
    BackgroundWriter& operator= (const BackgroundWriter&) = delete;

    // Queues the block's frames; false once a write has failed.
    bool write (const juce::AudioBuffer<float>& block);
    // Writes what is left and waits for the thread; false if any write failed.
    bool finish();

private:
    struct Chunk
    {
        juce::AudioBuffer<float> audio;
        int frames = 0;
    };

    void run();
    bool handOver();

    juce::AudioFormatWriter& writer;
    std::array<Chunk, 3> chunks; // one filling, up to two waiting or writing
    size_t filling = 0;

    std::mutex mutex;
    std::condition_variable changed;
    size_t firstQueued = 0;
    size_t numQueued = 0;
    bool finishing = false;
    bool failed = false;
    std::thread thread;
};
