#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The 714 recordings of the library: which sound groups have which velocity
// layers, mics and takes, how their entries are named and in which order they
// are decoded.
namespace RecordingCatalogue
{
inline constexpr int numRecordings = 714;
inline constexpr int numGroups = 5;
inline constexpr int echoGroup = 4;
inline constexpr int snapGroup = 3;
inline constexpr int numMics = 4;

enum Mic
{
    ribbon = 0,
    condenser = 1,
    room = 2,
    echo = 3
};

struct Recording
{
    int group = 0;
    int layer = 1;
    int mic = 0;
    int take = 1;

    int key() const noexcept;
    // The archive entry name, e.g. "Ba_V1_R_1.wav".
    juce::String entryName() const;
    // Close mics are mono; the room and echo-chamber mics are stereo.
    int numChannels() const noexcept { return mic >= room ? 2 : 1; }

    bool operator== (const Recording&) const = default;
};

// The recording's place in a dense table of numRecordings slots, found from
// its key alone (group x 10000 + layer x 1000 + mic x 100 + take): groups 0-2
// first (195 slots each), then the Snap group (104), then the echo chamber
// (25). -1 for a key that names no recording of the library.
constexpr int slotOf (int key) noexcept
{
    if (key < 0)
        return -1;

    const int group = key / 10000;
    const int layer = key / 1000 % 10;
    const int mic = key / 100 % 10;
    const int take = key % 100;

    if (group < snapGroup)
    {
        if (layer < 1 || layer > 5 || mic > room || take < 1 || take > 13)
            return -1;
        return group * 195 + ((layer - 1) * 3 + mic) * 13 + take - 1;
    }

    if (group == snapGroup)
    {
        if ((layer != 3 && layer != 5) || mic > echo || take < 1 || take > 13)
            return -1;
        return 3 * 195 + ((layer == 5 ? 4 : 0) + mic) * 13 + take - 1;
    }

    if (group == echoGroup)
    {
        if (layer < 1 || layer > 5 || mic != echo || take < 1 || take > 5)
            return -1;
        return 3 * 195 + 104 + (layer - 1) * 5 + take - 1;
    }

    return -1;
}

const char* groupToken (int group) noexcept;
const char* micToken (int mic) noexcept;

// The velocity layers, mics and take count of one group.
std::vector<int> layersOf (int group);
std::vector<int> micsOf (int group);
int takesOf (int group) noexcept;

// Every recording of one group, in decoding order.
std::vector<Recording> recordingsOf (int group);

// Every recording in decoding order: the priority group first, then the echo
// chamber group, then the others in ascending order. A priority outside the
// clap types 0-3 gives no group precedence, so each recording still appears once.
std::vector<Recording> loadOrder (int prioritySound);
} // namespace RecordingCatalogue
