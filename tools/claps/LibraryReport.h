#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Measures a folder of the library's 714 WAVs per group x mic x layer and
// checks the figures against the factory library's acoustic targets.
namespace LibraryReport
{
struct Layer
{
    int group = 0, mic = 0, layer = 1;
    int numTakes = 0;
    double peakDb = 0;                // highest take
    double rmsDb = 0;                 // mean of the takes' RMS in dB
    double centroidHz = 0;            // mean of the takes
    double spectralPeakHz = 0;        // of the takes' mean power spectrum
    double lengthSeconds = 0;         // longest take
    double decay40Seconds = 0;        // longest take, to -40 dB
    double rt60Low = 0, rt60High = 0; // range over the takes (room and chamber mics)
    double highestCorrelation = 0;    // between two takes
    std::vector<double> takeRmsDb, takeCentroidHz;
    std::vector<std::vector<float>> spectrogram; // of take 1
};

struct Target
{
    juce::String what, measured;
    bool met = false;
};

struct Report
{
    std::vector<Layer> layers;
    std::vector<Target> targets;
    juce::StringArray problems;   // recordings missing or unreadable
    juce::int64 decodedBytes = 0; // as SampleManager holds them (float, 4 padding frames)
};

Report measure (const juce::File& folder, const std::function<void (double)>& progress = {});

// The table and the targets as text.
juce::String describe (const Report& report);
} // namespace LibraryReport
