/*
 * Builds the library. events groups consecutive catalogue recordings that share a group, layer and
 * take. dryClap synthesises that clap once with HandClap. Microphones::record then makes each
 * mic's recording from the dry clap and a placement seed, and the result is encoded as a 24-bit
 * WAV. generate works through the events in parallel and collects write failures under a mutex.
 */
#include "LibraryGenerator.h"

#include "HandClap.h"
#include "Microphones.h"

#include "common/ParallelWork.h"
#include "samples/WavEncoding.h"

#include <mutex>

namespace
{
using RecordingCatalogue::Recording;

std::vector<double> dryClap (const Recording& r, std::uint32_t seed)
{
    const auto clap = HandClap::draw (seed, r.group, r.layer, r.take);
    // Every mic gets a dry clap as long as the condenser recording.
    const auto length =
        static_cast<int> (Microphones::lengthOf (RecordingCatalogue::condenser) * Microphones::sampleRate);
    // Half a millisecond of lead-in before the first contact.
    return clap.render (length, 0.0005, Microphones::sampleRate);
}

// Where the clapper stood: one spot per take number, the same in every
// layer, so the layers differ by the clap and not by the room.
std::uint32_t placementSeed (const Recording& r, std::uint32_t seed)
{
    // Layer is left out of the formula, so all layers of a take share one spot. Unsigned
    // arithmetic wraps, so seed 1, group 2, take 5 gives 7919 + 205 = 8124.
    return seed * 7919u + static_cast<std::uint32_t> (r.group * 100 + r.take);
}

// All recordings of one clap (its mics), which share the dry sound.
struct Event
{
    std::vector<Recording> recordings;
};

std::vector<Event> events()
{
    std::vector<Event> result;
    for (const auto& r : RecordingCatalogue::loadOrder (-1))
    {
        // Only adjacent entries are joined, so this relies on loadOrder listing a clap's mics next
        // to each other.
        if (result.empty() || result.back().recordings.front().group != r.group ||
            result.back().recordings.front().layer != r.layer || result.back().recordings.front().take != r.take)
            result.emplace_back();
        result.back().recordings.push_back (r);
    }
    return result;
}
} // namespace

namespace LibraryGenerator
{
juce::AudioBuffer<float> render (const Recording& recording, std::uint32_t seed)
{
    return Microphones::record (recording.mic, dryClap (recording, seed), placementSeed (recording, seed));
}

juce::StringArray generate (const juce::File& folder, std::uint32_t seed, const std::function<void (double)>& progress)
{
    if (!folder.createDirectory())
        return {"Cannot create the folder " + folder.getFullPathName()};

    const auto all = events();
    std::mutex problemsLock;
    juce::StringArray problems;

    forEachInParallel (
        all.size(),
        [&] (size_t i)
        {
            const auto& recordings = all[i].recordings;
            // The first recording stands for all of them, since draw reads only the group, layer
            // and take, which match across the event.
            const auto dry = dryClap (recordings.front(), seed);

            for (const auto& r : recordings)
            {
                const auto wav = encodeWav (Microphones::record (r.mic, dry, placementSeed (r, seed)), 24);
                const auto file = folder.getChildFile (r.entryName());

                // An empty encoding counts as a failed write.
                if (wav.isEmpty() || !file.replaceWithData (wav.getData(), wav.getSize()))
                {
                    const std::scoped_lock lock (problemsLock);
                    problems.add (file.getFullPathName() + ": cannot be written");
                }
            }
        },
        progress);

    // Sorting makes the returned list independent of which thread finished first.
    problems.sort (false);
    return problems;
}
} // namespace LibraryGenerator
