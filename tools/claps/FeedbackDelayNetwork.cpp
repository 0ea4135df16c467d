/*
 * Runs a feedback delay network one frame at a time. The constructor gives each delay its own
 * circular buffer and derives a one-pole loss filter per line from the two decay times. process
 * reads and filters every line, taps the filtered values into the stereo outputs, mixes them
 * through the scaled Hadamard transform and writes them back with the input added. The output
 * gains start at zero, so process yields silence until setOutputGains is called. The line count
 * must be a power of two for the butterflies to stay in range.
 */
#include "FeedbackDelayNetwork.h"

#include <cmath>

namespace
{
// In-place fast Walsh-Hadamard transform, scaled to stay orthogonal.
void hadamard (std::vector<double>& v)
{
    const auto n = v.size();
    for (size_t h = 1; h < n; h *= 2)
        for (size_t i = 0; i < n; i += 2 * h)
            for (size_t j = i; j < i + h; ++j)
            {
                const auto a = v[j];
                const auto b = v[j + h];
                v[j] = a + b;
                v[j + h] = a - b;
            }

    // Unscaled butterflies multiply the energy by n (with n = 4 the scale is 0.5), so the feedback
    // loses energy only through the line filters.
    const auto scale = 1.0 / std::sqrt (static_cast<double> (n));
    for (auto& x : v)
        x *= scale;
}
} // namespace

FeedbackDelayNetwork::FeedbackDelayNetwork (const Settings& settings)
{
    const auto n = settings.delays.size();
    lines.resize (n);
    mix.resize (n);
    // Spreads the input energy evenly over the lines: 8 lines get about 0.354 each.
    inputGains.assign (n, 1.0 / std::sqrt (static_cast<double> (n)));
    leftGains.assign (n, 0.0);
    rightGains.assign (n, 0.0);

    for (size_t i = 0; i < n; ++i)
    {
        auto& line = lines[i];
        const auto delay = settings.delays[i];
        // The buffer is exactly delay frames long, so a slot written now is read again delay
        // frames later.
        line.buffer.assign (static_cast<size_t> (delay), 0.0);

        // Loss per pass for a -60 dB decay in decay seconds: 10^(-3 d / (fs T)).
        const auto seconds = delay / settings.sampleRate;
        // A 4800-frame line at 96 kHz is 0.05 s; with decayLow 1 s this gives 10^-0.15 ≈ 0.708,
        // and with decayHigh 0.5 s it gives 10^-0.3 ≈ 0.501.
        const auto gainLow = std::pow (10.0, -3 * seconds / settings.decayLow);
        const auto gainHigh = std::pow (10.0, -3 * seconds / settings.decayHigh);

        // One-pole y = g (1 - p) x + p y: gain g at 0 Hz and g (1 - p) / (1 + p) at Nyquist.
        const auto ratio = gainHigh / gainLow;
        // With the numbers above, ratio ≈ 0.708, pole ≈ 0.171 and gain ≈ 0.587, which gives 0.587
        // / 1.171 ≈ 0.501 at Nyquist.
        line.filterPole = (1 - ratio) / (1 + ratio);
        line.filterGain = gainLow * (1 - line.filterPole);
    }
}

void FeedbackDelayNetwork::setOutputGains (std::vector<double> left, std::vector<double> right)
{
    leftGains = std::move (left);
    rightGains = std::move (right);
}

void FeedbackDelayNetwork::process (const double* input, double* left, double* right, int numFrames)
{
    const auto n = lines.size();

    for (int frame = 0; frame < numFrames; ++frame)
    {
        double l = 0, r = 0;

        for (size_t i = 0; i < n; ++i)
        {
            auto& line = lines[i];
            const auto out = line.buffer[line.position];
            line.filterState = line.filterGain * out + line.filterPole * line.filterState;
            mix[i] = line.filterState;
            l += leftGains[i] * line.filterState;
            r += rightGains[i] * line.filterState;
        }

        // Every line has to be read into mix before any line is written, because the transform
        // couples all of them.
        hadamard (mix);

        for (size_t i = 0; i < n; ++i)
        {
            auto& line = lines[i];
            // Reuses the slot just read and then advances, keeping the delay at exactly the buffer
            // length.
            line.buffer[line.position] = mix[i] + inputGains[i] * input[frame];
            if (++line.position == line.buffer.size())
                line.position = 0;
        }

        left[frame] = l;
        right[frame] = r;
    }
}
