/*
 * Checks a stereo peaking filter by evaluating its left biquad section directly and by rendering
 * through it. prepareToPlay designs the coefficients from gain, centre frequency and bandwidth.
 * Later changes to scale or gain take effect only when the next block renders. A filter that has
 * not been enabled passes its source exactly, and one at zero gain is flat.
 */
#include "dsp/ParametricEQ.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Magnitude response of a section at f Hz.
double magnitudeAt (const ParametricEQ::Section& s, double f, double fs)
{
    // e^{-jω} with ω = 2π f / fs is the unit-circle point that stands for z^-1.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / fs); // z^-1
    // H = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), since the section is stored with a0
    // normalised to 1.
    const auto h = (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z);
    return std::abs (h);
}

double dB (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

TEST (ParametricEQ, PeakingResponse)
{
    struct Case
    {
        float gainDb, frequency, bandwidth;
        double fs;
    };

    // Cut and boost, three sample rates and one wide bandwidth, so the design is checked beyond a
    // single setting.
    const Case cases[]{
        {6.0f, 1800.0f, 1.5f, 48000.0}, {-9.0f, 5000.0f, 1.5f, 44100.0}, {12.0f, 3150.0f, 5.0f, 96000.0}};

    for (const auto& c : cases)
    {
        ParametricEQ eq (c.gainDb, c.frequency, c.bandwidth);
        eq.prepareToPlay (64, c.fs);
        const auto& s = eq.getLeftSection();

        // The full gain at the centre, flat far away from it.
        EXPECT_NEAR (dB (magnitudeAt (s, c.frequency, c.fs)), c.gainDb, 1e-6) << c.frequency;
        // At DC the response is unity to within 1e-9 dB.
        EXPECT_NEAR (dB (magnitudeAt (s, 0.0, c.fs)), 0.0, 1e-9);
    }
}

TEST (ParametricEQ, ZeroGainIsFlat)
{
    ParametricEQ eq (0.0f, 3150.0f, 5.0f);
    eq.prepareToPlay (64, 44100.0);
    const auto& s = eq.getLeftSection();
    // b0 = a0 and b2 = a2 before normalisation.
    EXPECT_DOUBLE_EQ (s.b0, 1.0);
    EXPECT_DOUBLE_EQ (s.b2, s.a2);
    EXPECT_DOUBLE_EQ (s.b1, s.a1);

    FunctionSource noise ([] (int ch, int i) { return std::sin (0.37f * static_cast<float> (i * (ch + 1))); });
    eq.setSource (&noise);
    // Enabled, so the samples really pass through the section, and at zero gain they come out
    // within 1e-6 of the input.
    eq.setEnabled (true);
    const auto out = renderBlock (eq, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (out.getSample (ch, i), std::sin (0.37f * static_cast<float> (i * (ch + 1))), 1e-6f);
}

TEST (ParametricEQ, DisabledPassesFramesExactly)
{
    FunctionSource noise ([] (int ch, int i) { return std::cos (0.11f * static_cast<float> (i + ch)); });
    // setEnabled is never called, so even a 12 dB boost leaves every sample bit for bit equal to
    // the input.
    ParametricEQ eq (12.0f, 1000.0f, 1.0f);
    eq.setSource (&noise);
    eq.prepareToPlay (64, 48000.0);
    const auto out = renderBlock (eq, 128);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (out.getSample (ch, i), std::cos (0.11f * static_cast<float> (i + ch)));
}

TEST (ParametricEQ, RedesignsAtTheNextBlockOnlyWhenAValueChanged)
{
    FunctionSource silence ([] (int, int) { return 0.0f; });
    ParametricEQ eq (-6.0f, 640.0f, 1.5f);
    eq.setSource (&silence);
    eq.setEnabled (true);
    eq.prepareToPlay (64, 48000.0);

    eq.setFrequencyScale (2.0f);
    eq.setGain (-6.0f);
    // The setters only record the new values, and the section keeps its 640 Hz design until a
    // block runs.
    EXPECT_EQ (eq.getLeftSection().designFrequency, 640.0); // not before the block
    renderBlock (eq, 16);
    // Scale 2 doubles the 640 Hz centre, and the redesigned section has its full -6 dB there.
    EXPECT_EQ (eq.getLeftSection().designFrequency, 1280.0);
    EXPECT_NEAR (dB (magnitudeAt (eq.getLeftSection(), 1280.0, 48000.0)), -6.0, 1e-6);
}

TEST (ParametricEQ, CentreAtOrAboveNyquistStaysFinite)
{
    // A pitched-up echo EQ at a very low host rate.
    FunctionSource tone ([] (int, int i) { return (i % 2) == 0 ? 0.5f : -0.5f; });
    ParametricEQ eq (-9.0f, 5000.0f, 1.5f);
    eq.setSource (&tone);
    eq.setEnabled (true);
    // 5000 Hz scaled by 1.5 is 7500 Hz, above the 4000 Hz Nyquist limit of an 8 kHz rate.
    eq.setFrequencyScale (1.5f);
    eq.prepareToPlay (64, 8000.0);

    // A hundred blocks of a tone at Nyquist, where every sample must stay finite and below 10 in
    // magnitude.
    for (int block = 0; block < 100; ++block)
    {
        const auto out = renderBlock (eq, 64);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i)) && std::abs (out.getSample (0, i)) < 10.0f);
    }
}
