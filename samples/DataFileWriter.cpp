/*
 * Writes the data file. Entries collected from files or memory go to the framework's ZIP builder,
 * whose output passes through ScramblingOutputStream into the stream that FileReplacement::replace
 * hands its callback. writeTo turns the step at which replacement failed into a message. Progress
 * is the bytes written so far against the summed lengths of the entry streams.
 */
#include "samples/DataFileWriter.h"

#include "samples/Scrambling.h"

#include "ground/FileReplacement.h"

namespace
{
// Entries carry a fixed time stamp so that packing the same recordings twice
// gives byte-identical data files.
const juce::Time entryTime (2020, 0, 1, 0, 0);

// Scrambles everything written through it according to the file offset, and
// reports how far the archive has grown.
class ScramblingOutputStream : public juce::OutputStream
{
public:
    ScramblingOutputStream (juce::OutputStream& destination, std::function<void (juce::int64)> bytesWritten)
        : target (destination)
        , onWrite (std::move (bytesWritten))
    {
    }

    void flush() override { target.flush(); }
    // Seeking is refused because position, the offset the scrambling uses, only advances by what
    // write passes on.
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* source = static_cast<const char*> (data);

        while (numBytes > 0)
        {
            // The caller's bytes are const, so each chunk is scrambled in a copy: a 150 000-byte
            // write goes out as 65 536, 65 536 and 18 928 bytes.
            const auto chunk = std::min (numBytes, buffer.size());
            std::memcpy (buffer.data(), source, chunk);
            Scrambling::apply (buffer.data(), chunk, static_cast<std::uint64_t> (position));

            // On a refused chunk, position keeps the count from before that chunk and no progress
            // is reported.
            if (!target.write (buffer.data(), chunk))
                return false;

            position += static_cast<juce::int64> (chunk);
            source += chunk;
            numBytes -= chunk;
        }

        // Progress is reported once per write call, after all of its chunks.
        if (onWrite)
            onWrite (position);

        return true;
    }

private:
    juce::OutputStream& target;
    std::function<void (juce::int64)> onWrite;
    juce::int64 position = 0;
    std::vector<char> buffer = std::vector<char> (65536);
};
} // namespace

// Out-of-range levels are clamped: -3 becomes 0 (store) and 12 becomes 9.
DataFileWriter::DataFileWriter (int level)
    : compressionLevel (juce::jlimit (0, 9, level))
{
}

void DataFileWriter::addEntry (const juce::String& name, const juce::File& source)
{
    // A file entry keeps empty data; the file is opened only in writeTo.
    entries.push_back ({name, source, {}});
}

void DataFileWriter::addEntry (const juce::String& name, juce::MemoryBlock data)
{
    // A default File marks this as a memory entry, which is also what a File-backed entry given an
    // empty File becomes.
    entries.push_back ({name, {}, std::move (data)});
}

juce::Result DataFileWriter::writeTo (const juce::File& destination, const std::function<void (double)>& progress) const
{
    juce::ZipFile::Builder builder;
    juce::int64 totalBytes = 0;

    for (const auto& entry : entries)
    {
        std::unique_ptr<juce::InputStream> stream;

        if (entry.source != juce::File())
        {
            stream = entry.source.createInputStream();
            if (stream == nullptr)
                return juce::Result::fail ("Cannot read " + entry.source.getFullPathName());
        }
        else
        {
            // The stream reads entry.data in place without copying it; entries outlive the
            // builder, which lives only for this call.
            stream = std::make_unique<juce::MemoryInputStream> (entry.data, false);
        }

        // This sum leaves out the archive headers, so the bytes written can exceed it; the
        // permille is clamped to 1000 for that reason.
        totalBytes += stream->getTotalLength();
        // The builder takes ownership of the stream.
        builder.addEntry (stream.release(), compressionLevel, entry.name, entryTime);
    }

    if (!destination.getParentDirectory().createDirectory())
        return juce::Result::fail ("Cannot create the folder " + destination.getParentDirectory().getFullPathName());

    // This string doubles as a marker: the write case compares the reason with it to tell an
    // unreadable entry from a refusal by the disk.
    const auto unreadableEntry = "Cannot read an entry while writing " + destination.getFullPathName();
    const auto outcome = FileReplacement::replace (
        destination,
        [&] (juce::OutputStream& file, juce::String& why)
        {
            // Headers arrive in many tiny writes: report only whole steps of 0.1 %.
            int reportedPermille = -1;
            // With totalBytes 2 000 000 and written 1 234 567 the permille is 617; later writes up
            // to 1 235 999 bytes give 617 again and are not reported.
            const auto reportWritten = [&progress, &reportedPermille, totalBytes] (juce::int64 written)
            {
                // An archive with no entry bytes reports 1000 at once, which avoids a division by
                // zero.
                const auto permille = totalBytes > 0
                                          ? static_cast<int> (std::min<juce::int64> (1000, written * 1000 / totalBytes))
                                          : 1000;
                if (progress && permille != reportedPermille)
                    progress (permille / 1000.0);
                reportedPermille = permille;
            };

            ScramblingOutputStream scrambled (file, reportWritten);
            // A failure sets why and returns false, leaving the report to FileReplacement.
            if (!builder.writeToStream (scrambled, nullptr))
            {
                why = unreadableEntry;
                return false;
            }
            return true;
        });

    switch (outcome.failed)
    {
    case FileReplacement::Step::none:
        break;
    case FileReplacement::Step::create:
    case FileReplacement::Step::incomplete:
        return juce::Result::fail ("Cannot write " + destination.getFullPathName() + ": " + outcome.reason);
    // The marker reason is passed on unchanged; any other reason is prefixed with the destination
    // path.
    case FileReplacement::Step::write:
        // An entry's source, or the disk, refused.
        return juce::Result::fail (outcome.reason == unreadableEntry
                                       ? outcome.reason
                                       : "Cannot write " + destination.getFullPathName() + ": " + outcome.reason);
    // A failed rename gives no reason text.
    case FileReplacement::Step::rename:
        return juce::Result::fail ("Cannot replace " + destination.getFullPathName());
    }

    // Reported after success even when the writes have already reached 1000, so the callback can
    // receive 1.0 twice.
    if (progress)
        progress (1.0);

    return juce::Result::ok();
}
