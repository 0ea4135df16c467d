#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Encodes a buffer as a WAV file in memory: 16 or 24-bit integer, or 32-bit
// float (which keeps every sample value exactly). Returns an empty block when
// the format does not accept the channel count or bit depth.
juce::MemoryBlock encodeWav (const juce::AudioBuffer<float>& audio, int bitsPerSample, double sampleRate = 96000.0);
