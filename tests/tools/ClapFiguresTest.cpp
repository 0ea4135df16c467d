#include "ClapFigures.h"
#include "SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double rate = 48000.0;

std::vector<double> sine (double hz, double seconds, double amplitude = 1.0)
{
    std::vector<double> x (static_cast<size_t> (seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * std::sin (2 * std::numbers::pi * hz * static_cast<double> (i) / rate);
    return x;
}

std::vector<double> operator+ (std::vector<double> a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

std::vector<double> delayed (std::vector<double> x, size_t frames)
{
    x.insert (x.begin(), frames, 0.0);
    return x;
}
} // namespace

TEST (ClapFigures, OnsetIsTheFirstSampleAtATenthOfThePeak)
{
    std::vector<double> x (1000, 0.0);
    x[100] = 0.05; // under a tenth of the peak
    x[300] = -0.1; // exactly a tenth, negative
    x[500] = 1.0;
    EXPECT_EQ (ClapFigures::onsetOf (x), 300u);
    EXPECT_EQ (ClapFigures::onsetOf (std::vector<double> (10, 0.0)), 0u);
}

// Centroids and band ratios of tones whose answer is known; the spectrum
// starts at the onset, so silence before it changes nothing.
TEST (ClapFigures, CentroidAndBandRatiosOfTones)
{
    struct Case
    {
        std::vector<double> signal;
        double centroidHz, tolerance;
    };
    const Case cases[]{
        {sine (1000, 0.2), 1000, 10},
        {delayed (sine (3000, 0.2), 4800), 3000, 10},
        // Equal power at 1 and 3 kHz: the power-weighted mean lies halfway.
        {sine (1000, 0.2) + sine (3000, 0.2), 2000, 20},
        // A 50 Hz tone lies outside 100 Hz - 20 kHz and does not count.
        {sine (50, 0.2, 3.0) + sine (2000, 0.2), 2000, 60},
    };
    for (const auto& c : cases)
    {
        const auto spectrum = ClapFigures::windowedSpectrum (c.signal, ClapFigures::onsetOf (c.signal), 0.050, rate);
        EXPECT_NEAR (ClapFigures::centroidHz (spectrum), c.centroidHz, c.tolerance);
    }

    // 8 kHz at a tenth of the amplitude of 1 kHz: 20 dB less power in the high band.
    const auto f = ClapFigures::measure (sine (1000, 0.2) + sine (8000, 0.2, 0.1) + sine (250, 0.2, 0.5), rate);
    EXPECT_NEAR (f.highBandDb, -20.0, 0.3);
    EXPECT_NEAR (f.lowBandDb, -6.02, 0.3);
}

// A click followed by noise decaying 60 dB per 0.6 s: the early room and the
// fall time follow from the decay.
TEST (ClapFigures, EarlyRoomAndFallTimeOfAKnownDecay)
{
    SeededRandom random{3};
    std::vector<double> x (static_cast<size_t> (1.0 * rate), 0.0);
    const auto lead = size_t{480};
    for (size_t i = lead; i < x.size(); ++i)
    {
        const auto t = static_cast<double> (i - lead) / rate;
        x[i] = 0.1 * random.normal() * std::pow (10.0, -3.0 * t / 0.6);
    }
    x[lead] = 1.0; // the peak, at the onset

    const auto f = ClapFigures::measure (x, rate);

    // Mean power of the decay over 20-80 ms after the onset, relative to the peak of 1.
    double power = 0;
    for (int ms = 20; ms < 80; ++ms)
        power += 0.01 * std::pow (10.0, -6.0 * (ms + 0.5) / 1000 / 0.6) / 60;
    EXPECT_NEAR (f.earlyRoomDb, 10 * std::log10 (power), 0.5);

    // The 5 ms envelope peaks while its window holds the click and the
    // loudest 5 ms of noise; 40 dB under that the noise has decayed for a
    // known time.
    const auto envelopePeak = std::sqrt ((1.0 + 0.01 * 240) / 240);
    const auto noiseStart = 0.1;
    const auto expected = 0.6 * 20 * std::log10 (noiseStart / (envelopePeak * 0.01)) / 60;
    EXPECT_NEAR (f.fallSeconds, expected, 0.02);

    // Silence has no onset and no fall.
    const auto silent = ClapFigures::measure (std::vector<double> (4800, 0.0), rate);
    EXPECT_EQ (silent.fallSeconds, 0.0);
}
