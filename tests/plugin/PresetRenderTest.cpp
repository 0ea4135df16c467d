// One bar of every program, as a host plays it: the transport running at
// 120 bpm, the humanisation seeded, a fixture library of noise bursts whose
// colour differs by clap type and microphone. Every render must sound, stay
// finite and differ from every other; its figures are kept below, so that a
// change to a preset, or to the engine under it, shows.

#include "common/BlockRender.h"
#include "plugin/OstinelProcessor.h"
#include "support/FakePlayHead.h"
#include "support/FixtureLibraryEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// At 48 kHz and 120 bpm a beat lasts 24000 samples, so the bar is 96000 samples and a sixteenth is
// 6000.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int barSamples = 96000; // 4 beats at 120 bpm
// figuresOf cuts the bar into 16 slices of this length, each 125 ms, for its per-step levels.
constexpr int sixteenth = barSamples / 16;

// A burst of white noise smoothed over more samples for the darker clap
// types and microphones, decaying in about 10 ms: spectra that tilt, EQ,
// pitch and the microphone choices all move.
float fixtureSample (int key, int channel, int frame)
{
    // The key's ten-thousands give the group and its hundreds digit the microphone; together they
    // choose how many hashed values are averaged. For example, key 23456 gives group 2 and mic 4,
    // so the width is 1 + 6 % 5 = 2.
    const int group = key / 10000;
    const int mic = (key / 100) % 10;
    const int width = 1 + (group + mic) % 5;
    float sum = 0.0f;
    for (int k = 0; k < width; ++k)
    {
        // The hash is taken of frame - k, so frame f with offset k hashes the same as frame f + 1
        // with offset k + 1. That makes the loop a moving average of one noise sequence over width
        // frames, and a wider average is a duller sound. The + 8 keeps the argument non-negative
        // for every k up to 4.
        auto h = static_cast<juce::uint32> (key * 7919 + channel * 104729) +
                 static_cast<juce::uint32> (frame - k + 8) * 2654435761u;
        h ^= h >> 15;
        h *= 0x2c1b3c6dU;
        h ^= h >> 12;
        // The low 16 bits become a value in [-1, 1): 0 gives -1 and 65535 gives about 0.99997.
        sum += static_cast<float> (h & 0xFFFF) / 32768.0f - 1.0f;
    }
    // Dividing by width keeps the average within [-1, 1), so a sample never exceeds 0.5 in
    // magnitude. The envelope falls to e^-1 of its start at frame 1000.
    return 0.5f * sum / static_cast<float> (width) * std::exp (-static_cast<float> (frame) / 1000.0f);
}

// Registered at static initialisation, the environment is set up by gtest before any test here
// runs, and gtest owns it from then on.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment (new FixtureLibraryEnvironment (4800, fixtureSample));

// The figures a bar is compared by: the largest absolute sample of either channel, the RMS over
// both channels, the power-weighted mean frequency of the mid signal, and 16 step levels.
struct Figures
{
    double peak = 0, rms = 0, centroid = 0;
    std::vector<double> stepLevels; // dB, one per sixteenth
};

// In-place radix-2 transform, forward and unnormalised. The size must be a power of two; it is
// 1024 here. This first loop is the bit-reversal permutation, with j as i reversed: for n = 8, i =
// 1 swaps with 4 and i = 3 swaps with 6.
void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    // Butterflies over spans of 2, 4, up to n, each with the twiddle factor e^(-2πi/len).
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / static_cast<double> (len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0);
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto a = x[i + k], b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

Figures figuresOf (const juce::AudioBuffer<float>& bar)
{
    Figures f;
    const int n = bar.getNumSamples();
    double sum = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const double v = bar.getSample (ch, i);
            f.peak = std::max (f.peak, std::abs (v));
            sum += v * v;
        }
    // Samples of both channels go into one mean, so a signal in one channel only reads 3 dB below
    // the same signal in both.
    f.rms = std::sqrt (sum / (2.0 * n));

    // The power spectrum of the mid signal, averaged over Hann windows.
    constexpr size_t window = 1024;
    // Bins 0 to 511, from DC up to just below the Nyquist frequency.
    std::vector<double> power (window / 2);
    // Windows overlap by half, with a hop of 512. Over 96000 samples that is 186 windows, from
    // start 0 to start 94720; the last 256 samples fall in none.
    for (int start = 0; start + static_cast<int> (window) <= n; start += static_cast<int> (window) / 2)
    {
        std::vector<std::complex<double>> x (window);
        for (size_t i = 0; i < window; ++i)
        {
            // The periodic Hann window, which divides by window and not by window - 1.
            const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * static_cast<double> (i) /
                                                      static_cast<double> (window));
            const int at = start + static_cast<int> (i);
            x[i] = hann * 0.5 * (bar.getSample (0, at) + bar.getSample (1, at));
        }
        fft (x);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm (x[k]);
    }
    double weighted = 0, total = 0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        // Bin k lies at k * 48000 / 1024 = 46.875 k Hz, so bin 213 is at about 9984 Hz.
        weighted += power[k] * static_cast<double> (k) * sampleRate / window;
        total += power[k];
    }
    // A silent bar has no power in any bin, and its centroid is 0 instead of a division by zero.
    f.centroid = total > 0 ? weighted / total : 0;

    for (int step = 0; step < 16; ++step)
    {
        double e = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = step * sixteenth; i < (step + 1) * sixteenth; ++i)
                e += static_cast<double> (bar.getSample (ch, i)) * bar.getSample (ch, i);
        // This is the mean power of the slice in dB. The 1e-12 floor keeps the logarithm finite,
        // so a silent sixteenth reads -120 dB.
        f.stepLevels.push_back (10.0 * std::log10 (e / (2.0 * sixteenth) + 1.0e-12));
    }
    return f;
}

// A fresh processor for each program means nothing left sounding from one program reaches the next
// program's bar.
juce::AudioBuffer<float> renderBar (int program)
{
    OstinelProcessor processor;
    processor.getSampleManager().loadAll (0);
    processor.setCurrentProgram (program);
    processor.prepareToPlay (sampleRate, blockSize);

    // A fake transport that is playing at 120 bpm in 4/4, for the sequencer to follow.
    FakePlayHead playHead;
    playHead.info.setIsPlaying (true);
    playHead.info.setBpm (120.0);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature{4, 4});
    processor.setPlayHead (&playHead);
    // A fixed seed makes the humanised timing and levels the same on every run, which is what lets
    // the golden figures match.
    processor.setRandomSeed (1);

    juce::AudioBuffer<float> bar (2, barSamples);
    BlockRender::run (
        processor, barSamples, blockSize,
        [&playHead] (juce::MidiBuffer&, juce::int64 start, int)
        {
            // At 120 bpm two quarter notes pass each second, so a block starting at sample 24000
            // is at ppq 1.0. Within this one bar the last bar start stays at 0.
            const double ppq = static_cast<double> (start) * 2.0 / sampleRate;
            playHead.info.setPpqPosition (ppq);
            playHead.info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        },
        [&bar] (const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            for (int ch = 0; ch < 2; ++ch)
                bar.copyFrom (ch, static_cast<int> (start), block, ch, 0, block.getNumSamples());
            return true;
        });
    // The play head is a local declared after the processor, so it is destroyed first. Detaching
    // it here leaves the processor holding no pointer to it.
    processor.setPlayHead (nullptr);
    return bar;
}

// The golden figures, in program order: peak, RMS, spectral centroid (Hz).
// After a deliberate change to a preset or the engine, run the test and
// copy the table it prints.
struct Golden
{
    const char* name;
    double peak, rms, centroid;
};
// These entries are matched to programs by index, so the names must follow the processor's program
// order.
const Golden golden[]{
    {"Default", 0.282585, 0.007708, 10394.7},
    {"Solo Clap", 0.271798, 0.008684, 10973.9},
    {"Pocket Duo", 0.246737, 0.007104, 8552.8},
    {"Gospel Choir", 0.707197, 0.018812, 8109.9},
    {"Stadium Crowd", 0.518312, 0.015598, 4344.1},
    {"Dry Studio Pair", 0.222533, 0.007301, 9636.1},
    {"Pop Backbeat", 0.374632, 0.008472, 7290.7},
    {"Halftime Clap", 0.511242, 0.009517, 8577.6},
    {"Dembow", 0.239672, 0.006344, 7672.2},
    {"House Ghost Claps", 0.367733, 0.010855, 10534.8},
    {"Trap Snap Roll", 0.432718, 0.010770, 7518.9},
    {"Soft Lo-Fi", 0.196175, 0.007733, 1699.1},
    {"Big Echo Hall", 0.394351, 0.009400, 8993.7},
    {"Finger Snap Groove", 0.378285, 0.011733, 8713.0},
    {"Offbeat Skank", 0.289653, 0.010042, 7695.3},
    {"Son Clave", 0.231728, 0.007910, 8904.0},
    {"Four on the Floor", 0.422134, 0.012961, 9924.0},
    {"Eighth Drive", 0.546540, 0.017619, 8863.7},
    {"Slow Jam", 0.261545, 0.009324, 3140.7},
};
} // namespace

TEST (PresetRenders, EveryProgramSoundsAndDiffersFromEveryOther)
{
    // A throwaway instance, used only to count the programs.
    int programs = 0;
    {
        OstinelProcessor processor;
        programs = processor.getNumPrograms();
    }

    std::vector<Figures> figures;
    std::vector<juce::String> names;
    juce::String table;
    for (int program = 0; program < programs; ++program)
    {
        const auto bar = renderBar (program);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < barSamples; ++i)
                ASSERT_TRUE (std::isfinite (bar.getSample (ch, i))) << program;

        figures.push_back (figuresOf (bar));
        // A new instance is made only to read the program's name, which the golden check compares.
        names.push_back (OstinelProcessor().getProgramName (program));
        const auto& f = figures.back();
        EXPECT_GT (f.peak, 0.01) << names.back() << " is silent";
        EXPECT_LT (f.peak, 4.0) << names.back();
        // Each line is printed in the golden entries' own format, ready to paste.
        table << juce::String::formatted ("    {\"%s\", %.6f, %.6f, %.1f},\n", names.back().toRawUTF8(), f.peak, f.rms,
                                          f.centroid);
    }

    // Distinct: by more than half a decibel in level, 2 % in spectral
    // centroid, or 1.5 dB in the level of some sixteenth.
    for (size_t a = 0; a < figures.size(); ++a)
        for (size_t b = a + 1; b < figures.size(); ++b)
        {
            const auto& fa = figures[a];
            const auto& fb = figures[b];
            // The level gap in dB between the RMS figures: for Default and Solo Clap, 20
            // log10(0.007708 / 0.008684) is about -1.04, so they already differ by 1.04 dB.
            const double level = std::abs (20.0 * std::log10 (fa.rms / fb.rms));
            // The centroid gap is relative to the larger centroid of the two.
            const double centroid = std::abs (fa.centroid - fb.centroid) / std::max (fa.centroid, fb.centroid);
            double steps = 0;
            for (size_t s = 0; s < fa.stepLevels.size(); ++s)
                steps = std::max (steps, std::abs (fa.stepLevels[s] - fb.stepLevels[s]));
            EXPECT_TRUE (level > 0.5 || centroid > 0.02 || steps > 1.5)
                << names[a] << " and " << names[b] << " sound alike: " << level << " dB, " << centroid * 100
                << " % centroid, " << steps << " dB in a sixteenth";
        }

    // Each program's figures as kept.
    bool asKept = std::size (golden) == figures.size();
    // The comparison runs only when the counts match, and it stops at the first program that
    // fails.
    for (size_t i = 0; asKept && i < figures.size(); ++i)
    {
        const auto& g = golden[i];
        const auto& f = figures[i];
        // A figure passes within 0.5 % of its kept value, plus 1e-6 so that a kept value of 0 can
        // still match.
        const auto near = [] (double x, double kept) { return std::abs (x - kept) <= 0.005 * std::abs (kept) + 1e-6; };
        EXPECT_EQ (names[i], g.name);
        EXPECT_TRUE (near (f.peak, g.peak)) << g.name << " peak " << f.peak << ", kept " << g.peak;
        EXPECT_TRUE (near (f.rms, g.rms)) << g.name << " RMS " << f.rms << ", kept " << g.rms;
        // The centroid gets 0.5 % plus 1 Hz of slack.
        EXPECT_TRUE (std::abs (f.centroid - g.centroid) <= 0.005 * g.centroid + 1.0)
            << g.name << " centroid " << f.centroid << ", kept " << g.centroid;
        // HasFailure covers every failure in this test so far, the distinctness checks included,
        // so any earlier failure also ends the comparison and leads to the table being printed.
        asKept = asKept && !::testing::Test::HasFailure();
    }
    EXPECT_TRUE (asKept) << "The figures now:\n" << table;
}
