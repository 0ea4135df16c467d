#pragma once

#include "EngineReport.h"
#include "LibraryReport.h"

// A PNG summary of a library report: per group x mic one row with the
// spectrogram of take 1 in every layer, then the takes' RMS level and
// spectral centroid per layer. Below them, when given, the claps played
// through the instrument: the spectrum of their first 50 ms and their level
// envelope, one curve per clap type at velocity 80. Either part may be absent.
bool writeReportImage (const LibraryReport::Report* library, const EngineReport::Report* played, const juce::File& png);
