#include "samples/DataFileReader.h"

#include "samples/Scrambling.h"

namespace DataFileReader
{
Status readUnscrambled (const juce::File& file, juce::MemoryBlock& archive)
{
    archive.reset();

    if (!file.existsAsFile())
        return Status::missing;

    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return Status::unreadable;

    const auto size = file.getSize();

    try
    {
        archive.setSize (static_cast<size_t> (size));
    }
    catch (const std::bad_alloc&)
    {
        return Status::unreadable;
    }

    // Read in pieces: a single read is limited to 2 GiB.
    auto* destination = static_cast<char*> (archive.getData());
    juce::int64 total = 0;

    while (total < size)
    {
        const auto piece = static_cast<int> (std::min<juce::int64> (size - total, 1 << 26));
        const auto got = stream.read (destination + total, piece);
        if (got <= 0)
            break;
        total += got;
    }

    // A file that still has bytes after its stated size changed while being
    // read (or is not a plain file): its data cannot be trusted either.
    char extra = 0;
    if (total != size || stream.read (&extra, 1) != 0)
    {
        archive.reset();
        return Status::unreadable;
    }

    Scrambling::apply (archive.getData(), archive.getSize());
    return Status::ok;
}

bool readEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& data, juce::int64 maxBytes)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > maxBytes)
        return false;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return false;

    // The buffer grows with the data actually read, not with the size the
    // entry claims: a damaged entry that claims far more than the file holds
    // then costs no more memory than the file itself.
    const juce::int64 claimed = entry->uncompressedSize;
    constexpr juce::int64 initialReserve = 4 << 20;
    data.setSize (static_cast<size_t> (juce::jmin (claimed, initialReserve)), false);

    juce::int64 total = 0;
    while (total < claimed)
    {
        if (static_cast<juce::int64> (data.getSize()) == total)
            data.setSize (static_cast<size_t> (juce::jmin (claimed, total * 2)), false);

        const auto wanted = static_cast<int> (juce::jmin (claimed, static_cast<juce::int64> (data.getSize())) - total);
        const int got = stream->read (static_cast<char*> (data.getData()) + total, wanted);
        if (got <= 0)
            break;
        total += got;
    }

    return total == claimed;
}
} // namespace DataFileReader
