#include "FixtureLibrary.h"

#include "samples/DataFileWriter.h"
#include "samples/RecordingCatalogue.h"
#include "samples/WavEncoding.h"

#include <stdexcept>

void writeFixtureLibrary (const juce::File& dataFile, int frames,
                          std::function<float (int key, int channel, int frame)> sample,
                          const juce::StringArray& omitEntries,
                          const std::map<juce::String, juce::MemoryBlock>& replaceEntries)
{
    DataFileWriter writer;
    auto remaining = replaceEntries;

    for (const auto& recording : RecordingCatalogue::loadOrder (0))
    {
        const auto name = recording.entryName();
        if (omitEntries.contains (name))
            continue;

        if (const auto replaced = remaining.find (name); replaced != remaining.end())
        {
            writer.addEntry (name, replaced->second);
            remaining.erase (replaced);
            continue;
        }

        juce::AudioBuffer<float> audio (recording.numChannels(), frames);
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int frame = 0; frame < frames; ++frame)
                audio.setSample (channel, frame, sample (recording.key(), channel, frame));

        writer.addEntry (name, encodeWav (audio, 32));
    }

    for (const auto& [name, data] : remaining)
        writer.addEntry (name, data);

    // A fixture that cannot be written makes the calling test fail loudly
    // (GoogleTest reports the exception) instead of testing a stale file.
    if (const auto result = writer.writeTo (dataFile); result.failed())
        throw std::runtime_error (result.getErrorMessage().toStdString());
}

juce::File absentLibrary() { return juce::File ("/nonexistent/ostinel-tests/OSLData.bin"); }
