/*
 * Checks a folder of recordings against the library catalogue and packs them into a data file, or
 * unpacks and verifies one. pack walks the catalogue order and collects every problem, while still
 * queuing each entry on the DataFileWriter, and it calls writeTo only when that list is empty.
 * extract unscrambles the whole file into memory, opens it as a ZIP and checks each entry's name
 * and checksum before writing it out. Both report progress through optional callbacks and return
 * their problems as lines, where an empty list means success.
 */
#include "Packer.h"

#include "samples/ArchiveChecksums.h"
#include "samples/DataFileReader.h"
#include "samples/DataFileWriter.h"
#include "samples/RecordingCatalogue.h"
#include "samples/RecordingDecoder.h"
#include "samples/Scrambling.h"

namespace
{
// The callbacks default to an empty std::function, and calling an empty one throws, so it is
// tested first.
void report (const Packer::Progress& progress, double fraction)
{
    if (progress)
        progress (fraction);
}

// Why this file cannot be a recording, or an empty string.
juce::String checkRecording (const juce::File& file, juce::AudioFormatManager& formats)
{
    // The size is checked before loading, so an oversized file is refused without being read into
    // memory.
    if (file.getSize() > RecordingDecoder::maxEntryBytes)
        return "too large for a recording";

    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
        return "cannot be read";

    // decode gives a null buffer together with a problem text when the data is not a usable
    // recording.
    const auto decoded = RecordingDecoder::decode (formats, data.getData(), data.getSize());
    if (decoded.buffer == nullptr)
        return decoded.problem;

    // A file cut right after its data tag decodes to nothing but the padding.
    if (decoded.buffer->getNumSamples() <= RecordingDecoder::paddingFrames)
        return "holds no sound";

    // The rate must match exactly; any other rate is refused rather than converted.
    if (decoded.fileSampleRate != RecordingDecoder::sampleRate)
        return "sample rate " + juce::String (decoded.fileSampleRate) + " Hz (96000 Hz expected)";

    return {};
}

// Refuses empty names, names containing a separator or a drive colon, and the two directory
// entries, so getChildFile can only reach a direct child of the folder.
bool isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && !name.containsAnyOf ("/\\:") && name != "." && name != "..";
}
} // namespace

namespace Packer
{
juce::StringArray pack (const juce::File& folder, const juce::File& dataFile, int compressionLevel,
                        const Progress& checking, const Progress& writing)
{
    if (!folder.isDirectory())
        return {"No such folder: " + folder.getFullPathName()};

    // The catalogue's order fixes both the order of the checks and the order of the archive
    // entries.
    const auto recordings = RecordingCatalogue::loadOrder (0);
    juce::StringArray problems;
    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    DataFileWriter writer (compressionLevel);

    for (size_t i = 0; i < recordings.size(); ++i)
    {
        const auto name = recordings[i].entryName();
        const auto file = folder.getChildFile (name);

        if (!file.existsAsFile())
            problems.add (name + ": missing");
        else if (const auto problem = checkRecording (file, formats); problem.isNotEmpty())
            problems.add (name + ": " + problem);

        // Entries are only queued here, so a problem does not stop the loop, and one run reports
        // every bad file; dataFile is touched only by writeTo.
        writer.addEntry (name, file);
        // With 4 recordings, for example, checking receives 0.25, 0.5, 0.75 and 1.0.
        report (checking, static_cast<double> (i + 1) / static_cast<double> (recordings.size()));
    }

    if (!problems.isEmpty())
        return problems;

    if (const auto result = writer.writeTo (dataFile, writing); result.failed())
        problems.add (dataFile.getFileName() + ": " + result.getErrorMessage());

    return problems;
}

juce::String formatDescription()
{
    // The 64-bit constants are passed through int64 because juce::String takes that type. The text
    // changes whenever the recording count or a scrambling constant changes.
    const auto text = [] (std::uint64_t v) { return juce::String (static_cast<juce::int64> (v)); };
    return "ZIP of " + juce::String (RecordingCatalogue::numRecordings) + " WAVs, scrambling " + text (Scrambling::A) +
           "/" + text (Scrambling::M) + "/" + text (Scrambling::H) + "/" + text (Scrambling::S);
}

juce::StringArray extract (const juce::File& dataFile, const juce::File& folder, const Progress& progress)
{
    juce::MemoryBlock archiveData;

    switch (DataFileReader::readUnscrambled (dataFile, archiveData))
    {
    case DataFileReader::Status::ok:
        break;
    case DataFileReader::Status::missing:
        return {"No such data file: " + dataFile.getFullPathName()};
    case DataFileReader::Status::unreadable:
        return {dataFile.getFullPathName() + ": cannot be read"};
    }

    // false means the stream reads archiveData in place without copying, so archiveData must
    // outlive both archive and checksums.
    juce::MemoryInputStream archiveStream (archiveData, false);
    juce::ZipFile archive (archiveStream);
    const ArchiveChecksums checksums (archiveStream);

    // Data that unscrambles to something with no ZIP directory gives zero entries and is refused
    // before any folder is created.
    if (archive.getNumEntries() == 0)
        return {dataFile.getFullPathName() + ": not a data file (no archive entries)"};

    if (!folder.createDirectory())
        return {"Cannot create the folder " + folder.getFullPathName()};

    juce::StringArray problems;
    juce::MemoryBlock entryData;

    // One bad entry does not stop the rest: each one is reported, nothing is written for it, and
    // the loop moves on to the next.
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry (i)->filename;

        if (!isPlainFileName (name))
            problems.add (name + ": refused, the name leads outside the folder");
        else if (!DataFileReader::readEntry (archive, i, entryData, RecordingDecoder::maxEntryBytes) ||
                 !checksums.matches (name, entryData.getData(), entryData.getSize()))
            problems.add (name + ": damaged entry");
        else if (!folder.getChildFile (name).replaceWithData (entryData.getData(), entryData.getSize()))
            problems.add (name + ": cannot be written");

        report (progress, static_cast<double> (i + 1) / archive.getNumEntries());
    }

    return problems;
}
} // namespace Packer
