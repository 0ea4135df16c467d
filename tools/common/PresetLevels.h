#pragma once

#include "plugin/PresetDocument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// How loud a preset plays: its notes at a velocity, all four clap types at
// once, and the steps of its rhythm. Each render is a fresh processor at
// 48 kHz with the humanisation seeded, so renders that differ only in
// velocity play the same takes with the same timing. The processors read
// the shared clap library (tests point it at a fixture). Used by
// bench/preset-levels.sh and the presets' tests.
namespace PresetLevels
{
inline constexpr double sampleRate = 48000.0;

// The highest magnitude over both channels, in dBFS (-200 for silence).
double peakDb (const juce::AudioBuffer<float>& audio, int start, int length);

// The highest momentary loudness, in LUFS: K-weighted (the loudness
// standard's filters for 48 kHz), both channels, 400 ms windows every 10 ms.
double loudness (const juce::AudioBuffer<float>& audio, int start, int length);

struct Notes
{
    double peakDb = 0;    // mean of the hits' peaks
    double loudness = 0;  // mean of the hits' loudness
    double maxPeakDb = 0; // the highest peak of any hit
};

// `hits` notes of clap type `sound` 0-3 (or all four at once for -1),
// `spacing` seconds apart, with the preset applied and its rhythm off.
Notes notes (const PresetValues& preset, int sound, int velocity, int hits, unsigned seed, double spacing = 2.0);

struct Step
{
    int pattern = 0, step = 0, level = 0;
    double peakDb = 0; // of the step's own clap, mean over the seeds
};

// Every step that claps in either pattern of the preset, with the peak of
// its own sound: bars at 120 bpm in which only that step claps, one for each
// take, once per seed (so a tail of the step before, or the compressor's
// answer to it, never counts).
std::vector<Step> steps (const PresetValues& preset, int seeds);

// The accents among the steps: those at the highest level, and their mean
// peak, against which the softer steps are measured.
struct Accents
{
    int level = 0;
    int count = 0;
    double peakDb = 0;
};
Accents accentsOf (const std::vector<Step>& steps);

// The peak of one bar of the preset's rhythm (pattern as chosen), dBFS.
double rhythmPeakDb (const PresetValues& preset, unsigned seed);
} // namespace PresetLevels
