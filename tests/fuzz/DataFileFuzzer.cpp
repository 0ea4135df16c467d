#include "FuzzSupport.h"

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
} // namespace

// The clap library is a file on the user's disk that can be damaged, cut short
// or replaced. The input is the unscrambled archive (so that mutations act on
// ZIP records and WAV headers rather than on scrambled bytes); it is scrambled
// and written as a data file, then opened and decoded the way the plug-in
// does. Whatever the file, loading ends in a final state, a failure comes
// with a message, and every recording served has its four zero frames.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();
    static const juce::File file = scratchFile();

    juce::MemoryBlock scrambled (data, size);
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
