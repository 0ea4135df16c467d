#pragma once

#include "plugin/PresetDocument.h"

#include <string_view>
#include <vector>

// The factory presets: one preset file each in resources/presets, compiled
// into the plug-in and read once, on first use, into prepared value tables
// that never change afterwards (so any thread may read them).
namespace FactoryPresets
{
// In file-name order (the files are numbered); a file that does not read is
// left out (a test reads every one).
const std::vector<PresetValues>& all();

// The compiled-in files, in the same order: name and text.
struct File
{
    juce::String fileName;
    std::string_view text;
};
std::vector<File> files();
} // namespace FactoryPresets
