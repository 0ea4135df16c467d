/*
 * Describes the set of recordings: which groups, velocity layers, mics and takes exist, the
 * archive entry name of each, and the order they load in. recordingsOf expands one group into all
 * its combinations. loadOrder joins the groups into one list, optionally placing one group first.
 */
#include "samples/RecordingCatalogue.h"

#include "samples/SampleManager.h"

namespace RecordingCatalogue
{
int Recording::key() const noexcept { return SampleManager::makeKey (group, layer, mic, take); }

juce::String Recording::entryName() const
{
    // Group 1, layer 3, mic 2 and take 7 give "Cl_V3_A_7.wav".
    return juce::String (groupToken (group)) + "_V" + juce::String (layer) + "_" + micToken (mic) + "_" +
           juce::String (take) + ".wav";
}

const char* groupToken (int group) noexcept
{
    static constexpr const char* tokens[]{"Ba", "Cl", "So", "Sn", "Ec"};
    // A group outside the range gives an empty token, so the name is still formed.
    return juce::isPositiveAndBelow (group, numGroups) ? tokens[group] : "";
}

const char* micToken (int mic) noexcept
{
    static constexpr const char* tokens[]{"R", "C", "A", "E"};
    return juce::isPositiveAndBelow (mic, numMics) ? tokens[mic] : "";
}

std::vector<int> layersOf (int group)
{
    // The snap group has only layers 3 and 5.
    if (group == snapGroup)
        return {3, 5};
    return {1, 2, 3, 4, 5};
}

std::vector<int> micsOf (int group)
{
    if (group == snapGroup)
        return {ribbon, condenser, room, echo};
    if (group == echoGroup)
        return {echo};
    return {ribbon, condenser, room};
}

// The echo group has 5 takes; every other group has 13.
int takesOf (int group) noexcept { return group == echoGroup ? 5 : 13; }

std::vector<Recording> recordingsOf (int group)
{
    std::vector<Recording> result;
    const auto mics = micsOf (group);

    // Layer outermost, then take, then mic: all mics of one take arrive together.
    for (const auto layer : layersOf (group))
        for (int take = 1; take <= takesOf (group); ++take)
            for (const auto mic : mics)
                result.push_back ({group, layer, mic, take});

    // A group other than snap and echo yields 5 layers × 13 takes × 3 mics = 195 recordings.
    return result;
}

std::vector<Recording> loadOrder (int prioritySound)
{
    std::vector<Recording> result;
    result.reserve (numRecordings);

    const auto append = [&result] (int group)
    {
        const auto recordings = recordingsOf (group);
        result.insert (result.end(), recordings.begin(), recordings.end());
    };

    // Only 0 to snapGroup counts as a priority; -1 or anything larger means none, and loading
    // starts with the echo group.
    const bool hasPriority = juce::isPositiveAndBelow (prioritySound, snapGroup + 1);

    if (hasPriority)
        append (prioritySound);

    append (echoGroup);

    // The priority group is skipped here because it has already been appended.
    for (int group = 0; group <= snapGroup; ++group)
        if (!hasPriority || group != prioritySound)
            append (group);

    return result;
}
} // namespace RecordingCatalogue
