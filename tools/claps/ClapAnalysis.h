#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Measurements of single recordings (96 kHz), as the library report uses them.
namespace ClapAnalysis
{
inline constexpr double sampleRate = 96000.0;

// Highest absolute sample, in dB relative to full scale.
double peakDb (const juce::AudioBuffer<float>& audio);

// RMS over all channels and the whole recording, in dBFS.
double rmsDb (const juce::AudioBuffer<float>& audio);

// Channels summed.
std::vector<double> mono (const juce::AudioBuffer<float>& audio);

// Power spectrum of the whole signal (zero-padded to 2^order, no window: the
// recordings begin and end in silence); bins 0 ... 2^(order-1).
std::vector<double> powerSpectrum (const std::vector<double>& signal, int order);

// Magnitude-weighted mean frequency between 20 Hz and 20 kHz.
double centroidHz (const std::vector<double>& power, int order);

// Frequency of the highest point of the spectrum between 100 Hz and 20 kHz
// after smoothing over +-25 Hz.
double spectralPeakHz (const std::vector<double>& power, int order);

// Time from the first to the last moment the 1 ms RMS envelope is within
// dropDb of its peak, in seconds.
double decayTime (const juce::AudioBuffer<float>& audio, double dropDb = 40.0);

// Reverberation time (RT60) from the slope of the Schroeder energy decay
// curve between -5 and -25 dB (T20); 0 when the decay never reaches -25 dB.
double reverberationTime (const juce::AudioBuffer<float>& audio);

// Spectrogram: `columns` frames of `rows` bands spaced logarithmically from
// 100 Hz to 24 kHz, in dB relative to the strongest cell (row 0 lowest).
std::vector<std::vector<float>> spectrogram (const std::vector<double>& signal, int columns, int rows);
} // namespace ClapAnalysis

namespace ClapAnalysis
{
// The highest normalised cross-correlation |r| over all lags between any two
// of the signals (1 for copies, also for copies shifted in time or inverted).
double highestCrossCorrelation (const std::vector<std::vector<double>>& signals);
} // namespace ClapAnalysis
