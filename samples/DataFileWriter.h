#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Builds a data file: a ZIP archive of WAV entries, scrambled byte by byte as
// it streams to disk. The file is written next to its destination and renamed
// into place only when complete, so a failed run never leaves a partial file
// where the plug-in looks for it.
class DataFileWriter
{
public:
    // 0 stores the entries; 1-9 deflates them at that level.
    explicit DataFileWriter (int compressionLevel = 0);

    void addEntry (const juce::String& name, const juce::File& source);
    void addEntry (const juce::String& name, juce::MemoryBlock data);

    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }

    // progress receives the fraction of entry bytes written (0-1) as the
    // archive grows.
    juce::Result writeTo (const juce::File& destination, const std::function<void (double)>& progress = {}) const;

private:
    struct Entry
    {
        juce::String name;
        juce::File source;
        juce::MemoryBlock data;
    };

    int compressionLevel;
    std::vector<Entry> entries;
};
