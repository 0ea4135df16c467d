#include "samples/SampleManager.h"

#include "samples/LibraryLocation.h"
#include "samples/RecordingDecoder.h"

#include <algorithm>

namespace
{
juce::File& dataFileOverride()
{
    static juce::File file;
    return file;
}
} // namespace

SampleManager::SampleManager()
{
    if (dataFileOverride() != juce::File())
        open (dataFileOverride());
    else
        openFirstOf (LibraryLocation::installed());
}

SampleManager::SampleManager (const LibraryLocation::Candidates& candidates) { openFirstOf (candidates); }

void SampleManager::openFirstOf (const LibraryLocation::Candidates& candidates)
{
    if (const auto file = LibraryLocation::find (candidates); file != juce::File())
    {
        open (file);
        return;
    }

    fail (LibraryLocation::notFoundMessage (candidates));
    endLoading();
}

SampleManager::SampleManager (const juce::File& dataFile) { open (dataFile); }

SampleManager::~SampleManager() = default;

void SampleManager::setDefaultDataFileOverride (const juce::File& file) { dataFileOverride() = file; }

juce::File SampleManager::getDefaultDataFile()
{
    if (dataFileOverride() != juce::File())
        return dataFileOverride();

    return getInstalledDataFile();
}

juce::File SampleManager::getInstalledDataFile() { return LibraryLocation::find (LibraryLocation::installed()); }

void SampleManager::open (const juce::File& dataFile)
{
    dataFilePath = dataFile.getFullPathName();
    // Only the file's directory is read here; the recordings are read from
    // the file one at a time while they are decoded.
    archive = std::make_unique<LibraryArchive> (dataFile);

    switch (archive->getStatus())
    {
    case LibraryArchive::Status::ok:
        break;
    case LibraryArchive::Status::missing:
        archive.reset();
        fail ("Missing file:\n" + dataFile.getFullPathName() + "\nPlease reinstall.");
        endLoading();
        break;
    case LibraryArchive::Status::unreadable:
        archive.reset();
        fail ("Unable to load data file:\n" + dataFilePath + "\nPlease reinstall.");
        endLoading();
        break;
    }
}

void SampleManager::loadAll (int prioritySound)
{
    const juce::ScopedTryLock load (loadLock);
    if (!load.isLocked() || getState() != notLoaded)
        return;

    setState (loading);

    if (archive == nullptr || archive->getNumEntries() == 0)
    {
        fail ("Data file is corrupt:\n" + dataFilePath + "\nPlease reinstall.");
    }
    else
    {
        // Nothing may escape into the loading thread (and so the host).
        try
        {
            decodeAll (prioritySound);
        }
        catch (const std::exception&)
        {
            fail ("Unable to load data file:\n" + dataFilePath + "\nPlease reinstall.");
        }
    }

    if (getState() != failed)
        setState (loaded);

    // The file is no longer needed once every recording is decoded.
    archive.reset();
    endLoading();
}

void SampleManager::endLoading()
{
    loadingEnded.store (true, std::memory_order_release);
    loadingEndedEvent.signal();
}

bool SampleManager::waitUntilLoadingEnds (int timeoutMs) const
{
    return hasLoadingEnded() || loadingEndedEvent.wait (timeoutMs);
}

void SampleManager::decodeAll (int prioritySound)
{
    if (formatManager.getNumKnownFormats() == 0)
        formatManager.registerFormat (new juce::WavAudioFormat(), true);

    const auto inArena = [this] (int channels, int frames) { return arena.makeBuffer (channels, frames); };

    const GroupSet wanted (wantedGroups.load());
    const auto order = RecordingCatalogue::loadOrder (prioritySound);
    recordingsToLoad.store (std::max (
        1, static_cast<int> (std::count_if (order.begin(), order.end(),
                                            [&wanted] (const auto& recording)
                                            { return wanted.test (static_cast<size_t> (recording.group)); }))));
    for (const auto& recording : order)
    {
        if (!wanted.test (static_cast<size_t> (recording.group)))
            continue;
        const auto name = recording.entryName();
        std::unique_ptr<juce::AudioBuffer<float>> buffer;
        bool damaged = false;

        // Decoding allocates; running out of memory for one recording is
        // reported like any other recording that cannot be decoded.
        try
        {
            if (const int index = archive->indexOf (name); index >= 0)
            {
                const auto entry = archive->readEntry (index, RecordingDecoder::maxEntryBytes);
                damaged = entry.damaged;
                if (entry.data != nullptr)
                    buffer = RecordingDecoder::decode (formatManager, entry.data, entry.size, inArena).buffer;
            }
        }
        catch (const std::bad_alloc&)
        {
            buffer.reset();
        }

        // The recording stays silent; the others still load and play.
        if (buffer == nullptr)
        {
            fail ((damaged ? "Damaged sample " : "Missing sample ") + name);
            continue;
        }

        // Each recording is decoded once per manager, so its slot is empty.
        recordings.publish (recording.key(), std::move (buffer));
        loadedCount.store (loadedCount.load (std::memory_order_relaxed) + 1.0f, std::memory_order_relaxed);
        listeners.call ([] (Listener& l) { l.sampleLoaded(); });
    }
}

juce::String SampleManager::getErrorMessage() const
{
    const juce::ScopedLock lock (errorLock);
    return errorMessage;
}

void SampleManager::setState (LoadState newState)
{
    state.store (newState, std::memory_order_release);
    listeners.call ([newState] (Listener& l) { l.loadStateChanged (newState); });
}

void SampleManager::fail (const juce::String& message)
{
    // The message is in place before listeners hear of the failure, so a
    // listener that reads it sees the current one.
    {
        const juce::ScopedLock lock (errorLock);
        errorMessage = message;
    }
    setState (failed);
}
