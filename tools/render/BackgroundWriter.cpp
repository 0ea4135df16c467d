/*
 * Passes audio from the rendering thread to a writer thread through a ring of three fixed-size
 * chunks. write copies frames into the chunk at filling and calls handOver when that chunk is
 * full; run writes the queued chunks from firstQueued onward, in order, with the mutex released.
 * The mutex guards numQueued, firstQueued, finishing and failed, and changed wakes whichever side
 * is waiting. After a failed write, run sets both failed and finishing, so each side stops.
 */
#include "BackgroundWriter.h"

// Every chunk is sized once, here, so write never allocates; the thread starts only after the
// chunks are ready.
BackgroundWriter::BackgroundWriter (juce::AudioFormatWriter& w, int numChannels, int chunkFrames)
    : writer (w)
{
    for (auto& chunk : chunks)
        chunk.audio.setSize (numChannels, chunkFrames);
    thread = std::thread ([this] { run(); });
}

BackgroundWriter::~BackgroundWriter() { finish(); }

bool BackgroundWriter::write (const juce::AudioBuffer<float>& block)
{
    for (int done = 0; done < block.getNumSamples();)
    {
        auto& chunk = chunks[filling];
        // Example: a 512-frame block arriving when 32500 of 32768 frames are filled copies 268
        // frames, hands the chunk over, then puts the other 244 frames into the next chunk.
        const int n = std::min (block.getNumSamples() - done, chunk.audio.getNumSamples() - chunk.frames);
        for (int ch = 0; ch < chunk.audio.getNumChannels(); ++ch)
        {
            // Channels the block lacks are written as silence, and block channels beyond
            // numChannels are dropped.
            if (ch < block.getNumChannels())
                chunk.audio.copyFrom (ch, chunk.frames, block, ch, done, n);
            else
                chunk.audio.clear (ch, chunk.frames, n);
        }
        chunk.frames += n;
        done += n;

        if (chunk.frames == chunk.audio.getNumSamples() && !handOver())
            return false;
    }

    const std::lock_guard<std::mutex> lock (mutex);
    return !failed;
}

bool BackgroundWriter::handOver()
{
    std::unique_lock<std::mutex> lock (mutex);
    // The chunk after the filling one is free once fewer than two wait.
    changed.wait (lock, [this] { return numQueued < chunks.size() - 1 || failed; });
    if (failed)
        return false;
    ++numQueued;
    filling = (filling + 1) % chunks.size();
    chunks[filling].frames = 0;
    changed.notify_all();
    return true;
}

bool BackgroundWriter::finish()
{
    // After the first join the thread is no longer joinable, so when the destructor follows an
    // explicit finish, it only reads failed.
    if (thread.joinable())
    {
        // Only a partly filled chunk is handed over, so the writer is never asked for zero frames.
        if (chunks[filling].frames > 0)
            handOver();
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finishing = true;
        }
        changed.notify_all();
        thread.join();
    }

    const std::lock_guard<std::mutex> lock (mutex);
    return !failed;
}

void BackgroundWriter::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (true)
    {
        changed.wait (lock, [this] { return numQueued > 0 || finishing; });
        // run exits only with an empty queue, so every chunk handed over before finishing is still
        // written.
        if (numQueued == 0)
            return;

        auto& chunk = chunks[firstQueued];
        // The lock is released for the slow write, so write can keep filling another chunk
        // meanwhile.
        lock.unlock();
        const bool ok = writer.writeFromAudioSampleBuffer (chunk.audio, 0, chunk.frames);
        lock.lock();

        firstQueued = (firstQueued + 1) % chunks.size();
        --numQueued;
        if (!ok)
        {
            failed = true;
            finishing = true;
        }
        changed.notify_all();
        if (failed)
            return;
    }
}
