#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The clap onsets of a stereo render: the first sample above the threshold
// that is four times louder than anything in the 50 ms before its attack
// (which the last 2.5 to 5 ms before it may hold), so a clap shows above the
// tail of the one before; at least 50 ms after the last onset (at 48 kHz).
// Plain C++, for tests with and without the framework.
inline std::vector<int> onsetsOf (const float* left, const float* right, int numSamples, float threshold = 0.01f)
{
    constexpr int chunk = 120, chunksPerWindow = 20, window = chunk * chunksPerWindow;
    const auto n = static_cast<size_t> (std::max (0, numSamples));
    std::vector<float> level (n), chunkPeak (n / chunk + 1);
    for (size_t i = 0; i < n; ++i)
    {
        level[i] = std::abs (left[i]) + std::abs (right[i]);
        chunkPeak[i / chunk] = std::max (chunkPeak[i / chunk], level[i]);
    }

    std::vector<int> onsets;
    for (size_t i = 0; i < n; ++i)
    {
        if (level[i] < threshold || (!onsets.empty() && static_cast<int> (i) - onsets.back() < window))
            continue;
        // The loudest sample from 50 ms to at least 2.5 ms before: whole
        // chunks, leaving out the current and the previous one.
        float before = 0.0f;
        const size_t c = i / chunk;
        for (size_t k = c >= chunksPerWindow + 1 ? c - chunksPerWindow - 1 : 0; k + 1 < c; ++k)
            before = std::max (before, chunkPeak[k]);
        if (before * 4.0f <= level[i])
            onsets.push_back (static_cast<int> (i));
    }
    return onsets;
}
