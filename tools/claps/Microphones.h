#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// How each microphone of the factory recordings hears one clap:
//  - ribbon close mic ("R"): darker and rounder, a soft top end and a little
//    proximity warmth;
//  - condenser close mic ("C"): flat with a slight presence lift;
//  - room pair ("A", stereo): the clap from a few metres, early reflections of
//    walls, floor and ceiling, and a short room tail;
//  - echo chamber ("E", stereo): the clap played into a hard-walled chamber,
//    only its long, dense, decaying return.
namespace Microphones
{
inline constexpr double sampleRate = 96000.0;

// Recording length for a mic (seconds).
double lengthOf (int mic) noexcept;

// The recording of `dry` (the clap at the hands, at least as long as the
// close-mic recording) by `mic`. placementSeed varies where the clapper stood.
juce::AudioBuffer<float> record (int mic, const std::vector<double>& dry, std::uint32_t placementSeed);
} // namespace Microphones
