#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_map>

// The CRC-32 that a ZIP archive's central directory records for each entry,
// read with a walk of its own: the framework's archive reader drops them, and
// without them a recording damaged inside the file would play as noise.
// Reading takes time bounded by the directory's size (at most maxDirectoryBytes).
class ArchiveChecksums
{
public:
    ArchiveChecksums() = default;
    // Reads the directory of the archive `archive` holds (from its end); an
    // archive whose directory cannot be read has no checksums.
    explicit ArchiveChecksums (juce::InputStream& archive);

    // True when an entry of that name has a recorded checksum (the first of
    // duplicate names, as the archive reader's lookups) and `data` matches it.
    bool matches (const juce::String& entryName, const void* data, size_t size) const;

    int size() const noexcept { return static_cast<int> (checksums.size()); }

    static constexpr juce::int64 maxDirectoryBytes = juce::int64{16} << 20;

private:
    std::unordered_map<juce::String, std::uint32_t> checksums;
};
