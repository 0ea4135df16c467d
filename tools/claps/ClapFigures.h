#pragma once

#include <cstddef>
#include <vector>

// How a single clap played by the instrument sounds, in five figures taken
// from its mono sum (pure functions on a buffer, any sample rate):
//  - the onset is the first sample whose magnitude reaches 10 % of the peak;
//  - the spectrum is the power spectrum of the 50 ms from the onset through a
//    Hann window;
//  - the centroid is its power-weighted mean frequency over 100 Hz - 20 kHz;
//  - the band ratios compare its energy in 4-16 kHz ("high") and in
//    100-400 Hz ("low") with its energy in 0.5-4 kHz;
//  - the early room is the RMS over 20-80 ms after the onset relative to the
//    peak magnitude;
//  - the fall time runs from the onset to the last moment the 5 ms RMS
//    envelope (centred window) is within 40 dB of its own highest value.
namespace ClapFigures
{
struct Figures
{
    double centroidHz = 0;
    double highBandDb = 0;  // 4-16 kHz vs 0.5-4 kHz
    double lowBandDb = 0;   // 100-400 Hz vs 0.5-4 kHz
    double earlyRoomDb = 0; // RMS 20-80 ms after the onset vs the peak
    double fallSeconds = 0; // onset to 40 dB under the envelope's peak
};

// A power spectrum with the width of its bins.
struct Spectrum
{
    std::vector<double> power; // bins 0 ... N/2
    double binHz = 0;
};

// Index of the first sample at or above 10 % of the peak magnitude (0 for silence).
size_t onsetOf (const std::vector<double>& signal);

// Power spectrum of `seconds` of the signal from `start`, Hann-windowed and
// zero-padded to a power of two.
Spectrum windowedSpectrum (const std::vector<double>& signal, size_t start, double seconds, double sampleRate);

// Power-weighted mean frequency between lowHz and highHz.
double centroidHz (const Spectrum& spectrum, double lowHz = 100, double highHz = 20000);

// Energy in [lowHz, highHz) of the spectrum, summed over its bins.
double bandEnergy (const Spectrum& spectrum, double lowHz, double highHz);

// 10 log10 of the energy of band a over the energy of band b.
double bandRatioDb (const Spectrum& spectrum, double aLowHz, double aHighHz, double bLowHz, double bHighHz);

// RMS between fromSeconds and toSeconds after `start`, in dB relative to the
// peak magnitude of the whole signal.
double rmsRelativeToPeakDb (const std::vector<double>& signal, size_t start, double fromSeconds, double toSeconds,
                            double sampleRate);

// Sliding RMS over a centred window of windowSeconds, one value per sample.
std::vector<double> rmsEnvelope (const std::vector<double>& signal, double windowSeconds, double sampleRate);

// Seconds from `start` to the last sample whose 5 ms RMS envelope is within
// dropDb of the envelope's highest value.
double fallTime (const std::vector<double>& signal, size_t start, double dropDb, double sampleRate);

// All five figures of one clap.
Figures measure (const std::vector<double>& signal, double sampleRate);
} // namespace ClapFigures
