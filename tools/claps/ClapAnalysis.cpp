/*
 * Measures single recordings at the fixed 96 kHz rate: levels over the whole buffer, spectra with
 * their centroid and peak, decay and reverberation times taken from energy curves, a log-frequency
 * spectrogram, and the largest normalised cross-correlation among several signals. The functions
 * share no state. The spectral ones expect a power spectrum from powerSpectrum together with the
 * same order, because binHz derives the bin width from that order. Energies are summed in double
 * even though the samples are float.
 */
#include "ClapAnalysis.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// The clamp keeps silence finite: anything at or below 1e-12 reads -240 dB.
double toDb (double linear) { return 20 * std::log10 (std::max (linear, 1e-12)); }

// Width of one bin for a 2^order transform: order 17 gives 96000 / 131072, about 0.73 Hz.
double binHz (int order) { return ClapAnalysis::sampleRate / static_cast<double> (size_t{1} << order); }
} // namespace

namespace ClapAnalysis
{
double peakDb (const juce::AudioBuffer<float>& audio)
{
    float peak = 0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return toDb (peak);
}

double rmsDb (const juce::AudioBuffer<float>& audio)
{
    double sum = 0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += static_cast<double> (audio.getSample (c, i)) * audio.getSample (c, i);

    const auto count = static_cast<double> (audio.getNumChannels()) * audio.getNumSamples();
    // An empty buffer gives count 0, and so the -240 dB floor instead of a division by zero.
    return toDb (count > 0 ? std::sqrt (sum / count) : 0.0);
}

std::vector<double> mono (const juce::AudioBuffer<float>& audio)
{
    // Channels are summed, not averaged, so two equal channels double the amplitude.
    std::vector<double> x (static_cast<size_t> (audio.getNumSamples()), 0.0);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += audio.getSample (c, static_cast<int> (i));
    return x;
}

std::vector<double> powerSpectrum (const std::vector<double>& signal, int order)
{
    const Fft fft (order);
    std::vector<std::complex<double>> data (static_cast<size_t> (fft.size()));
    // Signals longer than the transform are cut to its size; shorter ones are zero-padded.
    std::copy_n (signal.begin(), std::min (signal.size(), data.size()), data.begin());
    fft.forward (data);

    std::vector<double> power (data.size() / 2 + 1);
    for (size_t i = 0; i < power.size(); ++i)
        power[i] = std::norm (data[i]);
    return power;
}

double centroidHz (const std::vector<double>& power, int order)
{
    const auto hz = binHz (order);
    double weighted = 0, total = 0;
    for (size_t i = 0; i < power.size(); ++i)
    {
        const auto f = static_cast<double> (i) * hz;
        // Bin 0 (DC) and everything above 20 kHz are left out. The weights are magnitudes (square
        // roots of power), not power.
        if (f < 20 || f > 20000)
            continue;
        const auto magnitude = std::sqrt (power[i]);
        weighted += f * magnitude;
        total += magnitude;
    }
    return total > 0 ? weighted / total : 0.0;
}

double spectralPeakHz (const std::vector<double>& power, int order)
{
    const auto hz = binHz (order);
    // half is the smoothing radius in bins: with 0.73 Hz bins it is 34, so each candidate sums 69
    // bins. high is capped so that i + half stays inside the spectrum. low is never smaller than
    // half, so i - half never goes below 0.
    const auto half = std::max (0, static_cast<int> (25.0 / hz));
    const auto low = static_cast<int> (100 / hz);
    const auto high = std::min (static_cast<int> (power.size()) - 1 - half, static_cast<int> (20000 / hz));

    double best = -1;
    int bestBin = 0;
    for (int i = low; i <= high; ++i)
    {
        double sum = 0;
        for (int k = i - half; k <= i + half; ++k)
            sum += power[static_cast<size_t> (k)];
        if (sum > best)
        {
            best = sum;
            bestBin = i;
        }
    }
    return bestBin * hz;
}

double decayTime (const juce::AudioBuffer<float>& audio, double dropDb)
{
    const auto n = static_cast<size_t> (audio.getNumSamples());
    // Prefix sums of per-sample energy over all channels let every window sum be read in constant
    // time.
    std::vector<double> cumulative (n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        double e = 0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            e += static_cast<double> (audio.getSample (c, static_cast<int> (i))) *
                 audio.getSample (c, static_cast<int> (i));
        cumulative[i + 1] = cumulative[i] + e;
    }

    // The window is 96 samples. The sum is divided by the full window even where the window is cut
    // short at either end, so the envelope tapers there.
    const auto window = static_cast<size_t> (sampleRate * 0.001);
    std::vector<double> envelope (n, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        const auto from = i >= window / 2 ? i - window / 2 : 0;
        const auto to = std::min (n, i + window / 2);
        envelope[i] = (cumulative[to] - cumulative[from]) / static_cast<double> (window);
    }

    const auto peak = *std::max_element (envelope.begin(), envelope.end());
    if (peak <= 0)
        return 0.0;

    // The envelope holds energy, so dB divide by 10: a 40 dB drop gives a threshold of peak ×
    // 1e-4.
    const auto threshold = peak * std::pow (10.0, -dropDb / 10); // envelope holds energy
    const auto first = std::find_if (envelope.begin(), envelope.end(), [=] (double e) { return e >= threshold; });
    const auto last = std::find_if (envelope.rbegin(), envelope.rend(), [=] (double e) { return e >= threshold; });
    // last.base() points one past the last sample at or above the threshold, so the span counts
    // both ends.
    return static_cast<double> (std::distance (first, last.base())) / sampleRate;
}

double reverberationTime (const juce::AudioBuffer<float>& audio)
{
    const auto n = static_cast<size_t> (audio.getNumSamples());
    std::vector<double> curve (n + 1, 0.0);
    // Backward integration: curve[i] is the energy from sample i to the end, so the curve never
    // rises and curve[0] is the total.
    for (auto i = n; i-- > 0;)
    {
        double e = 0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            e += static_cast<double> (audio.getSample (c, static_cast<int> (i))) *
                 audio.getSample (c, static_cast<int> (i));
        curve[i] = curve[i + 1] + e;
    }

    if (curve[0] <= 0)
        return 0.0;

    // Least-squares line through the curve (in dB) between -5 and -25 dB.
    double sumT = 0, sumY = 0, sumTT = 0, sumTY = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto level = 10 * std::log10 (std::max (curve[i] / curve[0], 1e-30));
        if (level > -5)
            continue;
        // Because the curve only falls, the first point below -25 dB ends the fit.
        if (level < -25)
            break;
        const auto t = static_cast<double> (i) / sampleRate;
        sumT += t;
        sumY += level;
        sumTT += t * t;
        sumTY += t * level;
        ++count;
    }

    // The last level is the energy of the final sample alone against the total. If even that is
    // above -25 dB, the decay never left the fit range.
    if (count < 2 || 10 * std::log10 (std::max (curve[n - 1] / curve[0], 1e-30)) > -25)
        return 0.0;

    const auto slope = (count * sumTY - sumT * sumY) / (count * sumTT - sumT * sumT);
    // slope is in dB per second and is extrapolated to 60 dB: -300 dB/s gives 0.2 s.
    return slope < 0 ? -60.0 / slope : 0.0;
}

std::vector<std::vector<float>> spectrogram (const std::vector<double>& signal, int columns, int rows)
{
    constexpr int order = 10;
    const Fft fft (order);
    const auto size = static_cast<size_t> (fft.size());
    // Frame starts are spread evenly over the signal. Each frame is 1024 samples, so the later
    // frames read zeros past the end.
    const auto hop = std::max<size_t> (1, signal.size() / static_cast<size_t> (columns));

    std::vector<std::vector<float>> cells (static_cast<size_t> (columns),
                                           std::vector<float> (static_cast<size_t> (rows), 0.0f));
    float strongest = -300.0f;

    for (size_t c = 0; c < cells.size(); ++c)
    {
        std::vector<std::complex<double>> frame (size);
        for (size_t i = 0; i < size; ++i)
        {
            const auto at = c * hop + i;
            const auto window =
                0.5 - 0.5 * std::cos (2 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (size));
            frame[i] = at < signal.size() ? signal[at] * window : 0.0;
        }
        fft.forward (frame);

        for (int r = 0; r < rows; ++r)
        {
            // Bands grow geometrically from 100 Hz to 100 × 240 = 24 kHz. With 48 rows, row 0 runs
            // from 100 to about 112 Hz, which lies inside bin 1 of the 93.75 Hz bins; highBin is
            // therefore forced to lowBin + 1, so the band reads at least one bin.
            const auto fLow = 100.0 * std::pow (240.0, static_cast<double> (r) / rows);
            const auto fHigh = 100.0 * std::pow (240.0, static_cast<double> (r + 1) / rows);
            const auto lowBin = static_cast<size_t> (fLow / binHz (order));
            const auto highBin = std::max (lowBin + 1, static_cast<size_t> (fHigh / binHz (order)));

            double power = 0;
            for (auto b = lowBin; b < highBin && b <= size / 2; ++b)
                power += std::norm (frame[b]);

            const auto db =
                static_cast<float> (10 * std::log10 (std::max (power / static_cast<double> (highBin - lowBin), 1e-30)));
            cells[c][static_cast<size_t> (r)] = db;
            strongest = std::max (strongest, db);
        }
    }

    for (auto& column : cells)
        for (auto& v : column)
            v -= strongest;

    return cells;
}
} // namespace ClapAnalysis

namespace ClapAnalysis
{
double highestCrossCorrelation (const std::vector<std::vector<double>>& signals)
{
    size_t longest = 0;
    for (const auto& s : signals)
        longest = std::max (longest, s.size());

    // The transform is sized from twice the longest signal, so that with padding at least that
    // long the circular correlation does not wrap one signal's tail onto the other.
    const Fft fft (Fft::orderFor (2 * longest));
    std::vector<std::vector<std::complex<double>>> spectra;
    std::vector<double> energies;

    for (const auto& s : signals)
    {
        std::vector<std::complex<double>> data (static_cast<size_t> (fft.size()));
        std::copy (s.begin(), s.end(), data.begin());
        fft.forward (data);
        spectra.push_back (std::move (data));
        energies.push_back (std::inner_product (s.begin(), s.end(), s.begin(), 0.0));
    }

    double highest = 0;
    std::vector<std::complex<double>> product (static_cast<size_t> (fft.size()));

    for (size_t i = 0; i < spectra.size(); ++i)
        for (size_t j = i + 1; j < spectra.size(); ++j)
        {
            const auto norm = std::sqrt (energies[i] * energies[j]);
            // Pairs with a silent signal are skipped; with fewer than two usable signals the
            // result stays 0.
            if (norm <= 0)
                continue;

            for (size_t k = 0; k < product.size(); ++k)
                product[k] = spectra[i][k] * std::conj (spectra[j][k]);
            fft.inverse (product);

            for (const auto& value : product)
                highest = std::max (highest, std::abs (value.real()) / norm);
        }

    return highest;
}
} // namespace ClapAnalysis
