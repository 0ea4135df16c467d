/*
 * Writes a float buffer as a WAV file into a memory block through JUCE's WAV writer, and returns
 * an empty block when the writer cannot be created or the write fails.
 */
#include "samples/WavEncoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

juce::MemoryBlock encodeWav (const juce::AudioBuffer<float>& audio, int bitsPerSample, double sampleRate)
{
    juce::MemoryBlock block;
    auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));

    // The writer was not created, so the unique_ptr still owns the stream and deletes it on
    // return.
    if (writer == nullptr)
        return {};

    // The writer owns the stream from here on; destroying it completes the header.
    stream.release();
    const bool ok = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();

    return ok ? block : juce::MemoryBlock();
}
