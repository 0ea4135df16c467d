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
