#pragma once

#include "samples/RecordingCatalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <functional>

// Synthesises the factory library: every recording of the catalogue as a
// 96 kHz, 24-bit WAV, the same bytes for the same seed.
namespace LibraryGenerator
{
inline constexpr std::uint32_t defaultSeed = 1;
// Raised whenever the synthesis changes what a seed produces, so installed
// libraries made by an older model are regenerated.
inline constexpr int modelVersion = 2;

// One recording: the take's clap as its mic hears it.
juce::AudioBuffer<float> render (const RecordingCatalogue::Recording& recording, std::uint32_t seed);

// Writes all 714 WAVs into the folder (created if needed), using every core.
// Returns the files that could not be written.
juce::StringArray generate (const juce::File& folder, std::uint32_t seed,
                            const std::function<void (double)>& progress = {});
} // namespace LibraryGenerator
