/*
 * Builds and alters fixture data files for the tests. writeFixtureLibrary generates one WAV per
 * catalogue recording in loadOrder (0) order, skipping omitted names and substituting replaced
 * ones, then has DataFileWriter write the file. damageEntryData unscrambles a copy to find an
 * entry's ZIP local header, then flips bytes in the middle of that entry's data in the stored
 * file. writeClickLibrary and absentLibrary supply a decaying-click library and a path that never
 * exists.
 */
#include "FixtureLibrary.h"

#include "samples/DataFileWriter.h"
#include "samples/RecordingCatalogue.h"
#include "samples/Scrambling.h"
#include "samples/WavEncoding.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

void writeFixtureLibrary (const juce::File& dataFile, int frames,
                          std::function<float (int key, int channel, int frame)> sample,
                          const juce::StringArray& omitEntries,
                          const std::map<juce::String, juce::MemoryBlock>& replaceEntries)
{
    DataFileWriter writer;
    // Copied so each replacement is used once; whatever is left afterwards names no catalogue
    // entry.
    auto remaining = replaceEntries;

    // Entries are written in loadOrder (0) order; omitted names are skipped entirely.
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

    // Replacements under unknown names go after all catalogue entries.
    for (const auto& [name, data] : remaining)
        writer.addEntry (name, data);

    // A fixture that cannot be written makes the calling test fail loudly
    // (GoogleTest reports the exception) instead of testing a stale file.
    if (const auto result = writer.writeTo (dataFile); result.failed())
        throw std::runtime_error (result.getErrorMessage().toStdString());
}

void damageEntryData (const juce::File& dataFile, const juce::String& entryName, int bytes)
{
    juce::MemoryBlock stored;
    if (!dataFile.loadFileAsData (stored))
        throw std::runtime_error ("cannot read " + dataFile.getFullPathName().toStdString());

    // Entries are found in the unscrambled copy; scrambling is an XOR, so
    // flipping bits of the stored bytes flips the same bits of the entry.
    juce::MemoryBlock plain (stored);
    // Scrambling::apply on the copy gives the plain archive. Offsets found in it are the same in
    // the stored bytes.
    Scrambling::apply (plain.getData(), plain.getSize());
    const std::string_view archive (static_cast<const char*> (plain.getData()), plain.getSize());
    const std::string localHeader ("PK\x03\x04", 4);
    const auto name = entryName.toStdString();

    // Scans for each ZIP local file header signature. After a non-matching header, the search
    // resumes 4 bytes on.
    for (auto at = archive.find (localHeader); at != std::string_view::npos; at = archive.find (localHeader, at + 4))
    {
        // In a ZIP local header, the compressed size is at offset 18, the name length at 26 and
        // the extra field length at 28; the name starts at 30.
        const auto size = juce::ByteOrder::littleEndianInt (archive.data() + at + 18);
        const auto nameLength = juce::ByteOrder::littleEndianShort (archive.data() + at + 26);
        const auto extraLength = juce::ByteOrder::littleEndianShort (archive.data() + at + 28);
        if (archive.substr (at + 30, nameLength) != name)
            continue;

        if (size < static_cast<juce::uint32> (bytes))
            throw std::runtime_error (name + " is smaller than the damage");
        // Centres the damage in the entry's data. For example, 1200 bytes with 64 damaged gives
        // (1200 - 64) / 2 = 568, so bytes 568 to 631 are flipped.
        auto* data = static_cast<char*> (stored.getData()) + at + 30 + nameLength + extraLength +
                     (size - static_cast<juce::uint32> (bytes)) / 2;
        for (int i = 0; i < bytes; ++i)
            data[i] = static_cast<char> (data[i] ^ 0x5A);

        if (!dataFile.replaceWithData (stored.getData(), stored.getSize()))
            throw std::runtime_error ("cannot write " + dataFile.getFullPathName().toStdString());
        return;
    }
    throw std::runtime_error ("no entry " + name);
}

void writeClickLibrary (const juce::File& dataFile)
{
    // 0.5 at frame 0, falling by a factor of e every 400 frames: about 0.18 at frame 400 and about
    // 3e-6 by the last frame.
    writeFixtureLibrary (dataFile, 4800,
                         [] (int, int, int frame) { return 0.5f * std::exp (static_cast<float> (-frame) / 400.0f); });
}

// A fixed path under /nonexistent, so loading from it always finds no file.
juce::File absentLibrary() { return juce::File ("/nonexistent/ostinel-tests/OSLData.bin"); }
