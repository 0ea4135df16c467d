#pragma once

#include <juce_core/juce_core.h>

// Reading side of the data file: the whole file into memory, unscrambled, and
// single archive entries with their sizes checked.
namespace DataFileReader
{
enum class Status
{
    ok,
    missing,   // no such file, or a folder
    unreadable // cannot be opened, or fewer bytes than its size on disk
};

// Reads the file whole and undoes the scrambling, leaving a ZIP archive.
Status readUnscrambled (const juce::File& file, juce::MemoryBlock& archive);

// Reads archive entry `index` whole into `data`. Fails when the entry claims
// more than maxBytes (nothing is allocated then) or its data ends before the
// size the archive records for it (a truncated or damaged entry).
bool readEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& data, juce::int64 maxBytes);
} // namespace DataFileReader
