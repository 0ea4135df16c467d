/*
 * Computes the five figures of one clap from a mono signal at any sample rate. measure finds the
 * onset first, and every later figure is taken relative to it. A Hann-windowed spectrum of the 50
 * ms after the onset feeds the centroid and both band ratios, and the RMS from 20 to 80 ms after
 * it gives the early room. fallTime measures a 5 ms RMS envelope from the onset. None of the
 * functions keeps state.
 */
#include "ClapFigures.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
// Power ratio to dB, floored at -300 dB so that silence stays finite.
double toDb (double ratio) { return 10 * std::log10 (std::max (ratio, 1e-30)); }

double peakOf (const std::vector<double>& signal)
{
    double peak = 0;
    for (const auto v : signal)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// Rounds to the nearest sample: 20 ms at 48 kHz is 960.
size_t frames (double seconds, double sampleRate) { return static_cast<size_t> (std::lround (seconds * sampleRate)); }
} // namespace

namespace ClapFigures
{
size_t onsetOf (const std::vector<double>& signal)
{
    const auto threshold = 0.1 * peakOf (signal);
    if (threshold <= 0)
        return 0;
    // With a positive threshold the peak sample itself qualifies, so the search always finds a
    // sample.
    const auto at = std::find_if (signal.begin(), signal.end(), [=] (double v) { return std::abs (v) >= threshold; });
    return static_cast<size_t> (std::distance (signal.begin(), at));
}

Spectrum windowedSpectrum (const std::vector<double>& signal, size_t start, double seconds, double sampleRate)
{
    // At least 2 samples, so the window's length - 1 divisor is never zero.
    const auto length = std::max<size_t> (2, frames (seconds, sampleRate));
    const Fft fft (Fft::orderFor (length));
    std::vector<std::complex<double>> data (static_cast<size_t> (fft.size()));

    for (size_t i = 0; i < length; ++i)
    {
        const auto window =
            0.5 - 0.5 * std::cos (2 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (length - 1));
        data[i] = start + i < signal.size() ? signal[start + i] * window : 0.0;
    }
    fft.forward (data);

    Spectrum result;
    // The bin width comes from the padded transform size, not from the window: 2400 samples at 48
    // kHz padded to a size N give bins of 48000 / N Hz.
    result.binHz = sampleRate / static_cast<double> (data.size());
    result.power.resize (data.size() / 2 + 1);
    for (size_t i = 0; i < result.power.size(); ++i)
        result.power[i] = std::norm (data[i]);
    return result;
}

double centroidHz (const Spectrum& spectrum, double lowHz, double highHz)
{
    double weighted = 0, total = 0;
    for (size_t i = 0; i < spectrum.power.size(); ++i)
    {
        const auto f = static_cast<double> (i) * spectrum.binHz;
        if (f >= lowHz && f <= highHz)
        {
            weighted += f * spectrum.power[i];
            total += spectrum.power[i];
        }
    }
    return total > 0 ? weighted / total : 0.0;
}

double bandEnergy (const Spectrum& spectrum, double lowHz, double highHz)
{
    double sum = 0;
    for (size_t i = 0; i < spectrum.power.size(); ++i)
    {
        const auto f = static_cast<double> (i) * spectrum.binHz;
        // Half-open, so adjacent bands such as 0.5-4 and 4-16 kHz never count the same bin twice.
        if (f >= lowHz && f < highHz)
            sum += spectrum.power[i];
    }
    return sum;
}

double bandRatioDb (const Spectrum& spectrum, double aLowHz, double aHighHz, double bLowHz, double bHighHz)
{
    const auto reference = bandEnergy (spectrum, bLowHz, bHighHz);
    // An empty reference band reads 0 dB instead of an infinite ratio.
    return reference > 0 ? toDb (bandEnergy (spectrum, aLowHz, aHighHz) / reference) : 0.0;
}

double rmsRelativeToPeakDb (const std::vector<double>& signal, size_t start, double fromSeconds, double toSeconds,
                            double sampleRate)
{
    const auto peak = peakOf (signal);
    const auto from = start + frames (fromSeconds, sampleRate);
    const auto to = start + frames (toSeconds, sampleRate);
    if (peak <= 0 || to <= from)
        return -300.0;

    double sum = 0;
    for (auto i = from; i < to && i < signal.size(); ++i)
        sum += signal[i] * signal[i];
    // The mean uses the full span even when the signal ends inside it, so the missing samples
    // count as silence.
    return toDb (sum / static_cast<double> (to - from) / (peak * peak));
}

std::vector<double> rmsEnvelope (const std::vector<double>& signal, double windowSeconds, double sampleRate)
{
    const auto n = signal.size();
    std::vector<double> cumulative (n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        cumulative[i + 1] = cumulative[i] + signal[i] * signal[i];

    // 5 ms at 48 kHz is 240 samples, so half is 120 and sample i averages [i - 120, i + 120). Near
    // the ends the divisor stays 2 × half, which lowers the envelope there.
    const auto half = std::max<size_t> (1, frames (windowSeconds, sampleRate) / 2);
    std::vector<double> envelope (n);
    for (size_t i = 0; i < n; ++i)
    {
        const auto from = i >= half ? i - half : 0;
        const auto to = std::min (n, i + half);
        envelope[i] = std::sqrt ((cumulative[to] - cumulative[from]) / static_cast<double> (2 * half));
    }
    return envelope;
}

double fallTime (const std::vector<double>& signal, size_t start, double dropDb, double sampleRate)
{
    const auto envelope = rmsEnvelope (signal, 0.005, sampleRate);
    const auto peak = envelope.empty() ? 0.0 : *std::max_element (envelope.begin(), envelope.end());
    if (peak <= 0)
        return 0.0;

    // The envelope is amplitude, so dB divide by 20: 40 dB gives 0.01 × peak.
    const auto threshold = peak * std::pow (10.0, -dropDb / 20);
    const auto last = std::find_if (envelope.rbegin(), envelope.rend(), [=] (double e) { return e >= threshold; });
    const auto end = static_cast<size_t> (std::distance (envelope.begin(), last.base()));
    // end is one past the last sample within range; an end at or before the onset gives 0.
    return end > start ? static_cast<double> (end - start) / sampleRate : 0.0;
}

Figures measure (const std::vector<double>& signal, double sampleRate)
{
    const auto onset = onsetOf (signal);
    const auto spectrum = windowedSpectrum (signal, onset, 0.050, sampleRate);

    Figures f;
    f.centroidHz = centroidHz (spectrum);
    f.highBandDb = bandRatioDb (spectrum, 4000, 16000, 500, 4000);
    f.lowBandDb = bandRatioDb (spectrum, 100, 400, 500, 4000);
    f.earlyRoomDb = rmsRelativeToPeakDb (signal, onset, 0.020, 0.080, sampleRate);
    f.fallSeconds = fallTime (signal, onset, 40.0, sampleRate);
    return f;
}
} // namespace ClapFigures
