#include "samples/LibraryArchive.h"

#include "samples/Scrambling.h"

namespace
{
// The file as the archive it holds: undoes the scrambling of each piece read,
// by the piece's position in the file.
class UnscramblingInputStream : public juce::InputStream
{
public:
    explicit UnscramblingInputStream (std::unique_ptr<juce::FileInputStream> s)
        : file (std::move (s))
    {
    }

    juce::int64 getTotalLength() override { return file->getTotalLength(); }
    bool isExhausted() override { return file->isExhausted(); }
    juce::int64 getPosition() override { return file->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return file->setPosition (newPosition); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        const auto position = file->getPosition();
        const int got = file->read (destBuffer, maxBytesToRead);
        if (got > 0 && position >= 0)
            Scrambling::apply (destBuffer, static_cast<size_t> (got), static_cast<std::uint64_t> (position));
        return got;
    }

private:
    std::unique_ptr<juce::FileInputStream> file;
};
} // namespace

LibraryArchive::LibraryArchive (const juce::File& file)
{
    if (!file.existsAsFile())
    {
        status = Status::missing;
        return;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (!stream->openedOk())
        return;

    // The data must end exactly where the file's size on disk says: a file
    // that reads differently (a special file, one being rewritten) cannot be
    // trusted. One byte read at the stated end shows any excess.
    const auto size = file.getSize();
    char probe = 0;
    if (!stream->setPosition (size) || stream->read (&probe, 1) != 0 || !stream->setPosition (0))
        return;

    source = std::make_unique<UnscramblingInputStream> (std::move (stream));
    zip = std::make_unique<juce::ZipFile> (*source);
    checksums = ArchiveChecksums (*source);

    // Entry names are looked up once instead of scanning the archive for each.
    entryIndex.reserve (static_cast<size_t> (zip->getNumEntries()));
    for (int i = zip->getNumEntries(); --i >= 0;) // the first of duplicate names wins
        entryIndex[zip->getEntry (i)->filename] = i;

    status = Status::ok;
}

LibraryArchive::~LibraryArchive() = default;

int LibraryArchive::getNumEntries() const noexcept { return zip == nullptr ? 0 : zip->getNumEntries(); }

int LibraryArchive::indexOf (const juce::String& name) const
{
    const auto found = entryIndex.find (name);
    return found == entryIndex.end() ? -1 : found->second;
}

LibraryArchive::Entry LibraryArchive::readEntry (int index, juce::int64 maxBytes)
{
    const auto* entry = zip == nullptr ? nullptr : zip->getEntry (index);
    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maxBytes)
        return {};

    const std::unique_ptr<juce::InputStream> stream (zip->createStreamForEntry (index));
    if (stream == nullptr)
        return {};

    // The buffer grows with the data actually read, not with the size the
    // entry claims: a damaged entry that claims far more than the file holds
    // then costs no more memory than the file itself.
    constexpr size_t initialReserve = size_t{4} << 20;
    const auto claimed = static_cast<size_t> (entry->uncompressedSize);
    size_t total = 0;
    while (total < claimed)
    {
        if (entryData.size() == total)
            entryData.resize (std::min (claimed, std::max (total * 2, initialReserve)));

        const auto wanted = static_cast<int> (std::min (claimed, entryData.size()) - total);
        const int got = stream->read (entryData.data() + total, wanted);
        if (got <= 0)
            break;
        total += static_cast<size_t> (got);
    }

    if (total != claimed)
        return {};
    if (!checksums.matches (entry->filename, entryData.data(), total))
        return {nullptr, 0, true};
    return {entryData.data(), total, false};
}
