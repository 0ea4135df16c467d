#pragma once

#include <cstddef>
#include <vector>

// A reverberation tail: N delay lines (N a power of two) fed back through an
// orthogonal Hadamard mix, each line losing as much per pass as the decay
// time asks for, high frequencies faster than low ones (a one-pole filter per
// line, set from the decay times at 0 Hz and at the Nyquist frequency).
class FeedbackDelayNetwork
{
public:
    struct Settings
    {
        std::vector<int> delays; // frames, one per line
        double decayLow = 1.0;   // RT60 in seconds at low frequencies
        double decayHigh = 0.5;  // RT60 at the Nyquist frequency
        double sampleRate = 96000;
    };

    explicit FeedbackDelayNetwork (const Settings& settings);

    // How strongly the input reaches each line, and how each line reaches the
    // two outputs (one gain per line each).
    void setInputGains (std::vector<double> gains) { inputGains = std::move (gains); }
    void setOutputGains (std::vector<double> left, std::vector<double> right);

    void process (const double* input, double* left, double* right, int numFrames);

private:
    struct Line
    {
        std::vector<double> buffer;
        std::size_t position = 0;
        double filterGain = 1, filterPole = 0, filterState = 0;
    };

    std::vector<Line> lines;
    std::vector<double> inputGains, leftGains, rightGains, mix;
};
