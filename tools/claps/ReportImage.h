#pragma once

#include "LibraryReport.h"

// A PNG summary of a library report: per group x mic one row with the
// spectrogram of take 1 in every layer, then the takes' RMS level and
// spectral centroid per layer.
bool writeReportImage (const LibraryReport::Report& report, const juce::File& png);
