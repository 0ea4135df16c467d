#pragma once

#include "samples/ArchiveChecksums.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>
#include <vector>

// The data file opened as an archive without reading it whole: opening checks
// the file and reads the ZIP directory; each entry is then read from the file
// and unscrambled when it is wanted. Only the directory and one entry at a
// time are held in memory. Used by one thread at a time.
class LibraryArchive
{
public:
    enum class Status
    {
        ok,
        missing,   // no such file, or a folder
        unreadable // cannot be opened, or its data does not end at its size on disk
    };

    // Opens the file and reads its directory. A file whose directory cannot
    // be read opens with no entries.
    explicit LibraryArchive (const juce::File& file);
    ~LibraryArchive();
    LibraryArchive (const LibraryArchive&) = delete;
    LibraryArchive& operator= (const LibraryArchive&) = delete;

    Status getStatus() const noexcept { return status; }
    // 0 unless the status is ok.
    int getNumEntries() const noexcept;
    // The entry of that exact name (the first of duplicates), or -1.
    int indexOf (const juce::String& name) const;

    struct Entry
    {
        const void* data = nullptr; // null when the entry cannot be used
        size_t size = 0;
        bool damaged = false; // read whole, but not the bytes the archive's checksum records
    };

    // Reads entry `index` whole and checks it against its checksum; the
    // memory stays valid until the next read. No data when the entry claims
    // more than maxBytes (nothing is allocated then), its data ends before
    // the size the archive records for it, or it is damaged.
    Entry readEntry (int index, juce::int64 maxBytes);

private:
    Status status = Status::unreadable;
    std::unique_ptr<juce::InputStream> source; // the file, unscrambled
    std::unique_ptr<juce::ZipFile> zip;
    ArchiveChecksums checksums;
    std::unordered_map<juce::String, int> entryIndex;
    // Grows to the largest entry and is reused: no fresh memory per entry.
    std::vector<char> entryData;
};
