#include "samples/SampleManager.h"

// Placeholder until the data-file reader lands: opens nothing and reports the
// file as missing, so the processor runs (silently) without recordings.

SampleManager::SampleManager() : SampleManager (getDefaultDataFile()) {}

SampleManager::SampleManager (const juce::File& dataFile)
{
    recordings.reserve (numRecordings);
    open (dataFile);
}

SampleManager::~SampleManager() = default;

namespace
{
juce::File& dataFileOverride()
{
    static juce::File file;
    return file;
}
} // namespace

void SampleManager::setDefaultDataFileOverride (const juce::File& file)
{
    dataFileOverride() = file;
}

juce::File SampleManager::getDefaultDataFile()
{
    if (dataFileOverride() != juce::File())
        return dataFileOverride();

    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Tesselby")
        .getChildFile ("Ostinel")
        .getChildFile ("OSLData.bin");
}

void SampleManager::open (const juce::File& dataFile)
{
    if (! dataFile.existsAsFile())
        fail ("Missing file:\n" + dataFile.getFullPathName() + "\nPlease reinstall.");
}

void SampleManager::loadAll (int) {}

const juce::AudioBuffer<float>* SampleManager::getSample (int group, int layer, int mic, int take) const
{
    const juce::ScopedLock lock (tableLock);
    const auto it = recordings.find (makeKey (group, layer, mic, take));
    return it == recordings.end() ? nullptr : it->second.get();
}

juce::String SampleManager::getErrorMessage() const
{
    const juce::ScopedLock lock (errorLock);
    return errorMessage;
}

void SampleManager::setState (LoadState newState)
{
    state.store (newState, std::memory_order_relaxed);
    listeners.call ([newState] (Listener& l) { l.loadStateChanged (newState); });
}

void SampleManager::fail (const juce::String& message)
{
    {
        const juce::ScopedLock lock (errorLock);
        errorMessage = message;
    }
    setState (failed);
}
