#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Builds a data file from a folder of recordings and takes one apart again.
// Both return the problems found, one line each naming the file; an empty
// list means success.
namespace Packer
{
using Progress = std::function<void (double)>;

// Checks that the folder holds every recording of the library as a readable
// 96 000 Hz mono or stereo WAV, then writes the scrambled archive (stored, or
// deflated at compressionLevel 1-9). Nothing is written when a problem is
// found, and a failed write leaves an existing data file untouched.
juce::StringArray pack (const juce::File& folder, const juce::File& dataFile, int compressionLevel = 0,
                        const Progress& checking = {}, const Progress& writing = {});

// The data format this build writes (archive layout and scrambling), so an
// installer can tell whether an existing data file is still readable.
juce::String formatDescription();

// Unscrambles a data file and writes each entry into the folder as it is
// stored. Entry names that would leave the folder are refused, and entries
// that do not match their checksum are reported as damaged.
juce::StringArray extract (const juce::File& dataFile, const juce::File& folder, const Progress& progress = {});
} // namespace Packer
