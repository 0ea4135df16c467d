#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

// Decodes one recording (a WAV file held in memory) into the buffer layout the
// players expect: the recording's frames followed by paddingFrames zero frames.
// Damaged files are refused before anything large is allocated, so a corrupt
// data file cannot exhaust memory or make the decoder read past its data.
namespace RecordingDecoder
{
inline constexpr int paddingFrames = 4;
inline constexpr double sampleRate = 96000.0;
inline constexpr juce::int64 maxFrames = 60 * 96000;
inline constexpr int maxChannels = 2;
// Largest plausible entry: the longest stereo recording at 64 bits per
// sample, plus room for metadata chunks.
inline constexpr juce::int64 maxEntryBytes = maxFrames * maxChannels * 8 + (1 << 20);

struct Result
{
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // null when the recording cannot be decoded
    double fileSampleRate = 0.0;                      // as the WAV header states it
    int bitsPerSample = 0;
    juce::String problem; // why it cannot be decoded
};

// Makes the buffer a recording is decoded into (channels x frames samples,
// contents undefined); nullptr when there is no memory for it.
using BufferMaker = std::function<std::unique_ptr<juce::AudioBuffer<float>> (int channels, int frames)>;

// formats must know the WAV format. Without a BufferMaker each buffer is an
// ordinary heap allocation.
Result decode (juce::AudioFormatManager& formats, const void* data, size_t numBytes,
               const BufferMaker& makeBuffer = {});
} // namespace RecordingDecoder
