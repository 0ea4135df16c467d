#include "FuzzSupport.h"

#include "samples/Crc32.h"
#include "samples/RecordingCatalogue.h"
#include "samples/Scrambling.h"

#include <unistd.h>

#include <cstdint>

namespace
{
juce::File scratchFile()
{
    // Shared memory keeps the per-input file write off the disk.
    const juce::File shm ("/dev/shm");
    const auto folder =
        shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return folder.getChildFile ("ostinel-fuzz-" + juce::String (static_cast<int> (getpid())) + ".bin");
}

// Recomputes the checksum the directory records for each stored entry whose
// data lies inside the input, so that mutated WAV headers and samples reach
// the decoder instead of all failing their checksum.
void refreshChecksums (char* archive, std::size_t size)
{
    const auto at = [&] (std::size_t offset, std::size_t bytes) { return offset <= size && bytes <= size - offset; };
    const auto read16 = [&] (std::size_t offset)
    { return std::size_t{juce::ByteOrder::littleEndianShort (archive + offset)}; };
    const auto read32 = [&] (std::size_t offset)
    { return std::size_t{juce::ByteOrder::littleEndianInt (archive + offset)}; };

    for (std::size_t entry = 0; at (entry, 46); ++entry)
    {
        if (read32 (entry) != 0x02014b50)
            continue;
        const auto method = read16 (entry + 10), bytes = read32 (entry + 20), local = read32 (entry + 42);
        if (method != 0 || !at (local, 30))
            continue;
        const auto data = local + 30 + read16 (local + 26) + read16 (local + 28);
        if (!at (data, bytes))
            continue;
        const auto crc = Crc32::of (archive + data, bytes);
        for (int i = 0; i < 4; ++i)
            archive[entry + 16 + static_cast<std::size_t> (i)] = static_cast<char> ((crc >> (8 * i)) & 0xFF);
    }
}
} // namespace

// The clap library is a file on the user's disk that can be damaged, cut short
// or replaced. The input is the unscrambled archive (so that mutations act on
// ZIP records and WAV headers rather than on scrambled bytes); it is scrambled
// and written as a data file, then opened and decoded the way the plug-in
// does (every other input with its checksums made to match, so that both the
// checksums and what lies behind them are tried). Whatever the file, loading ends in a final state, a failure comes
// with a message, and every recording served has its four zero frames.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();
    static const juce::File file = scratchFile();

    juce::MemoryBlock scrambled (data, size);
    if (size % 2 == 0)
        refreshChecksums (static_cast<char*> (scrambled.getData()), size);
    Scrambling::apply (scrambled.getData(), scrambled.getSize());
    fuzzing::check (file.replaceWithData (scrambled.getData(), scrambled.getSize()), "cannot write the scratch file");

    SampleManager manager (file);
    manager.loadAll (static_cast<int> (size % 6) - 1);

    const int state = manager.getState();
    fuzzing::check (state == SampleManager::loaded || state == SampleManager::failed, "loading did not finish");
    fuzzing::check ((state == SampleManager::failed) == manager.getErrorMessage().isNotEmpty(),
                    "a failure without a message, or a message without a failure");

    for (const auto& r : RecordingCatalogue::loadOrder (-1))
        if (const auto* buffer = manager.getSample (r.group, r.layer, r.mic, r.take))
        {
            const int n = buffer->getNumSamples();
            fuzzing::check (n >= 4 && buffer->getNumChannels() >= 1 && buffer->getNumChannels() <= 2,
                            "a recording of an unusable shape");
            for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
                for (int i = n - 4; i < n; ++i)
                    fuzzing::check (buffer->getSample (ch, i) == 0.0f, "padding frames not zero");
        }

    return 0;
}
