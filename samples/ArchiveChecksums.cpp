/*
 * Reads the CRC-32 values that a ZIP archive's central directory records, keyed by entry name, and
 * checks entry data against them. The constructor finds the end-of-directory record by scanning
 * backwards from the end of the stream. It then reads the directory that record points to in one
 * piece and walks its entries. A failure before the walk leaves the map empty, and one during it
 * leaves the entries read so far. matches looks up a name and compares the recorded value with
 * Crc32::of over the given bytes.
 */
#include "samples/ArchiveChecksums.h"

#include "samples/Crc32.h"

#include <vector>

namespace
{
constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t directoryEntrySignature = 0x02014b50;
constexpr int endOfDirectoryBytes = 22;
// Only the fixed part of a directory entry; the name, extra field and comment follow it.
constexpr int directoryEntryBytes = 46;
constexpr int maxCommentBytes = 0xFFFF;

std::uint32_t read16 (const char* p) noexcept { return juce::ByteOrder::littleEndianShort (p); }
std::uint32_t read32 (const char* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }

bool readAt (juce::InputStream& in, juce::int64 position, char* destination, juce::int64 bytes)
{
    return in.setPosition (position) && in.read (destination, static_cast<int> (bytes)) == static_cast<int> (bytes);
}
} // namespace

ArchiveChecksums::ArchiveChecksums (juce::InputStream& archive)
{
    // The end-of-directory record is the last 22 bytes, unless a comment of up
    // to 64 KiB follows it: search that tail from its end.
    const auto total = archive.getTotalLength();
    if (total < endOfDirectoryBytes)
        return;

    const auto tailBytes = std::min<juce::int64> (total, endOfDirectoryBytes + maxCommentBytes);
    std::vector<char> tail (static_cast<size_t> (tailBytes));
    if (!readAt (archive, total - tailBytes, tail.data(), tailBytes))
        return;

    const char* end = nullptr;
    // The scan runs backwards from the last place a whole record fits, so the signature nearest
    // the end wins; for a 100-byte file it starts at offset 78 and stops after offset 0.
    for (auto at = tailBytes - endOfDirectoryBytes; at >= 0 && end == nullptr; --at)
        if (read32 (tail.data() + at) == endOfDirectorySignature)
            end = tail.data() + at;
    if (end == nullptr)
        return;

    // Offsets 10, 12 and 16 of the end record hold the entry count, the directory's size and its
    // offset from the start of the file.
    const auto count = static_cast<int> (read16 (end + 10));
    const auto directoryBytes = static_cast<juce::int64> (read32 (end + 12));
    const auto directoryStart = static_cast<juce::int64> (read32 (end + 16));
    // Both values come from 32-bit fields, so their sum cannot overflow the 64-bit total.
    if (directoryBytes > maxDirectoryBytes || directoryStart + directoryBytes > total)
        return;

    std::vector<char> directory (static_cast<size_t> (directoryBytes));
    if (!readAt (archive, directoryStart, directory.data(), directoryBytes))
        return;

    checksums.reserve (static_cast<size_t> (count));
    size_t at = 0;
    // The recorded count is followed only while a whole fixed header still fits in the directory
    // that was read.
    for (int i = 0; i < count && at + directoryEntryBytes <= directory.size(); ++i)
    {
        const char* entry = directory.data() + at;
        if (read32 (entry) != directoryEntrySignature)
            break;

        // Offset 28 holds the name length, 30 the extra-field length and 32 the comment length;
        // the CRC-32 is at 16.
        const auto nameBytes = read16 (entry + 28);
        if (at + directoryEntryBytes + nameBytes > directory.size())
            break;

        // emplace keeps the first of duplicate names.
        checksums.emplace (juce::String::fromUTF8 (entry + directoryEntryBytes, static_cast<int> (nameBytes)),
                           read32 (entry + 16));
        // The next entry starts after this one's name, extra field and comment: a 10-byte name
        // with neither of the others advances `at` by 56.
        at += directoryEntryBytes + nameBytes + read16 (entry + 30) + read16 (entry + 32);
    }
}

bool ArchiveChecksums::matches (const juce::String& entryName, const void* data, size_t size) const
{
    const auto found = checksums.find (entryName);
    // A name without a recorded checksum never matches.
    return found != checksums.end() && found->second == Crc32::of (data, size);
}
