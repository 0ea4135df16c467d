/*
 * Checks the analysis measurements against synthetic signals whose answers are known, then uses
 * them on LibraryGenerator's renders. A render must repeat exactly for a seed, have the expected
 * channels and length, and peak under full scale. Close condenser takes of each group must peak in
 * a given band and ring only briefly.
 */
#include "ClapAnalysis.h"
#include "Fft.h"
#include "LibraryGenerator.h"
#include "SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using RecordingCatalogue::Recording;

juce::AudioBuffer<float> fromSignal (const std::vector<double>& x)
{
    // Builds a one-channel buffer with each sample narrowed to float, for the analysis calls that
    // take audio buffers.
    juce::AudioBuffer<float> audio (1, static_cast<int> (x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        audio.setSample (0, static_cast<int> (i), static_cast<float> (x[i]));
    return audio;
}

// Noise decaying by 60 dB in rt60 seconds.
std::vector<double> decayingNoise (double rt60, double seconds, std::uint32_t seed)
{
    SeededRandom random{seed};
    // The exponent -3·t/rt60 makes the amplitude fall a thousandfold, that is 60 dB, exactly at t
    // = rt60.
    std::vector<double> x (static_cast<size_t> (seconds * ClapAnalysis::sampleRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = random.normal() * std::pow (10.0, -3.0 * static_cast<double> (i) / ClapAnalysis::sampleRate / rt60);
    return x;
}
} // namespace

// The report's figures are only as good as these measurements.
TEST (ClapAnalysis, MeasuresKnownSignals)
{
    // Each noise lasts 1.5 times its rt60 (1.35 s for 0.9), and the tolerance is 4% of it (0.036 s
    // for 0.9).
    for (const double rt60 : {0.4, 0.9, 2.8})
        EXPECT_NEAR (ClapAnalysis::reverberationTime (fromSignal (decayingNoise (rt60, 1.5 * rt60, 7))), rt60,
                     0.04 * rt60);

    // A 1.3 kHz tone decaying 40 dB in 20 ms.
    std::vector<double> tone (9600);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        const auto t = static_cast<double> (i) / ClapAnalysis::sampleRate;
        // The envelope factor 10^(-2t/0.02) reaches 0.01, or -40 dB, at t = 20 ms.
        tone[i] = std::sin (2 * std::numbers::pi * 1300 * t) * std::pow (10.0, -2.0 * t / 0.020);
    }
    const auto order = Fft::orderFor (tone.size());
    EXPECT_NEAR (ClapAnalysis::spectralPeakHz (ClapAnalysis::powerSpectrum (tone, order), order), 1300, 15);
    EXPECT_NEAR (ClapAnalysis::decayTime (fromSignal (tone)), 0.020, 0.002);

    // Copies correlate fully even when shifted or inverted; unrelated noise barely.
    auto shifted = std::vector<double> (300, 0.0);
    for (const auto v : tone)
        shifted.push_back (-0.5 * v);
    // The second signal is the tone delayed 300 frames, halved and inverted, yet the best
    // correlation must still be 1. Two noises from seeds 1 and 2 must stay under 0.1.
    EXPECT_NEAR (ClapAnalysis::highestCrossCorrelation ({tone, shifted}), 1.0, 1e-9);
    EXPECT_LT (ClapAnalysis::highestCrossCorrelation ({decayingNoise (0.1, 0.1, 1), decayingNoise (0.1, 0.1, 2)}), 0.1);
}

TEST (ClapModel, RecordingsAreDeterministicAndShapedPerMic)
{
    struct Case
    {
        Recording recording;
        int channels;
        double seconds;
    };

    // The length check counts 96000 frames per second, so 0.12 s means 11520 frames and 3.0 s
    // means 288000.
    const Case cases[]{{{0, 5, 0, 1}, 1, 0.12},
                       {{1, 1, 1, 13}, 1, 0.12},
                       {{2, 3, 2, 7}, 2, 0.6},
                       {{3, 5, 3, 2}, 2, 3.0},
                       {{4, 2, 3, 5}, 2, 3.0}};

    for (const auto& c : cases)
    {
        // Two renders with seed 1 must match sample for sample, and the seed-2 render must differ
        // in at least one sample.
        const auto a = LibraryGenerator::render (c.recording, 1);
        const auto b = LibraryGenerator::render (c.recording, 1);
        const auto other = LibraryGenerator::render (c.recording, 2);
        const auto name = c.recording.entryName();

        EXPECT_EQ (a.getNumChannels(), c.channels) << name;
        EXPECT_EQ (a.getNumSamples(), static_cast<int> (c.seconds * 96000)) << name;
        // A peak under -0.5 dB means no recording reaches full scale.
        EXPECT_LT (ClapAnalysis::peakDb (a), -0.5) << name;

        bool same = true, sameAsOtherSeed = true;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                same = same && a.getSample (ch, i) == b.getSample (ch, i);
                sameAsOtherSeed = sameAsOtherSeed && a.getSample (ch, i) == other.getSample (ch, i);
            }
        EXPECT_TRUE (same) << name;
        EXPECT_FALSE (sameAsOtherSeed) << name;
    }
}

// The palm-cavity resonance per hand configuration, as the condenser hears
// it, and the short ring of a close-miked clap.
TEST (ClapModel, CloseMicResonancePerClapType)
{
    struct Band
    {
        int group;
        double low, high;
    };

    // Each group comes with the band its summed spectrum must peak in; group 3 only needs a peak
    // from 2 kHz upward.
    for (const auto& band : {Band{2, 500, 1000}, Band{0, 900, 1600}, Band{1, 1400, 2400}, Band{3, 2000, 20000}})
    {
        std::vector<double> meanPower;
        int order = 0;
        double longestDecay = 0;

        for (int take = 1; take <= 13; ++take)
        {
            const auto audio = LibraryGenerator::render ({band.group, 3, RecordingCatalogue::condenser, take}, 1);
            const auto signal = ClapAnalysis::mono (audio);
            order = Fft::orderFor (signal.size());
            const auto power = ClapAnalysis::powerSpectrum (signal, order);
            // The sum is sized from each take's own spectrum, so all 13 takes are expected to give
            // spectra of one length.
            meanPower.resize (power.size(), 0.0);
            for (size_t i = 0; i < power.size(); ++i)
                meanPower[i] += power[i];
            longestDecay = std::max (longestDecay, ClapAnalysis::decayTime (audio));
        }

        // The last take's order maps the peak bin of the summed power to Hz.
        const auto peak = ClapAnalysis::spectralPeakHz (meanPower, order);
        EXPECT_GE (peak, band.low) << band.group;
        EXPECT_LE (peak, band.high) << band.group;
        // The longest decay among the 13 takes must stay under 60 ms.
        EXPECT_LT (longestDecay, 0.060) << band.group;
    }
}
