#pragma once

#include "ClapFigures.h"
#include "EnginePlayer.h"
#include "LibraryReport.h"

#include <vector>

// The library as players hear it: one clap of each type at velocities 40, 80
// and 127 played through the instrument (EnginePlayer), measured with
// ClapFigures and checked against the windows a realistic hand clap falls in.
namespace EngineReport
{
inline constexpr int velocities[]{40, 80, 127};

struct Clap
{
    int type = 0; // 0 Basic, 1 Bright, 2 Soft, 3 Snap
    int velocity = 0;
    ClapFigures::Figures figures;
    std::vector<double> spectrumDb; // first 50 ms, per 1/12 octave from 100 Hz, 0 dB at the highest
    std::vector<double> envelopeDb; // 5 ms RMS per millisecond from the onset, 0 dB at the highest
};

// Centre of band i of Clap::spectrumDb.
double spectrumBandHz (size_t i);

struct Report
{
    std::vector<Clap> claps;
    std::vector<LibraryReport::Target> targets;
};

// Plays and measures every type at every velocity.
Report measure (const EnginePlayer& player);

// The figures of one played clap (stereo at EnginePlayer::sampleRate).
Clap measureClap (int type, int velocity, const juce::AudioBuffer<float>& audio);

// The windows of the figures, checked for the claps at velocities 80 and 127
// (and the loudest against the softest for the centroid ratio).
std::vector<LibraryReport::Target> checkTargets (const std::vector<Clap>& claps);

// The table and the targets as text.
juce::String describe (const Report& report);
} // namespace EngineReport
