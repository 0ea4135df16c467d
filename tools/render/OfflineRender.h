#pragma once

#include "MidiSchedule.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Drives a processor through a schedule block by block, as a host's offline
// bounce does, and writes what it plays to the writer.
struct OfflineRender
{
    // How far the rendered audio went beyond full scale, which a fixed-point
    // file cannot hold: those samples are clipped as they are written.
    struct Clipping
    {
        juce::int64 samples = 0; // over all channels
        float peak = 0.0f;       // the highest magnitude of the whole render
    };

    // Renders totalSamples samples, telling progress (0-1) after each block
    // and noting clipping when asked; returns false and sets error if
    // writing fails.
    static bool run (juce::AudioProcessor& processor, const MidiSchedule& schedule, juce::int64 totalSamples,
                     int blockSize, juce::AudioFormatWriter& writer, juce::String& error,
                     const std::function<void (double)>& progress = {}, Clipping* clipping = nullptr);
};
