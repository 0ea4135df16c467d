/*
 * Works out which sample groups a render can reach, from the schedule's note-ons and the
 * parameters' raw values. A parameter the tree does not hold reads as 0, so it counts as off.
 */
#include "ReachableGroups.h"

#include "MidiSchedule.h"
#include "ground/ClapNotes.h"
#include "ground/ParameterIDs.h"
#include "plugin/ParameterLayout.h"
#include "samples/RecordingCatalogue.h"

namespace
{
// An ID the tree does not hold gives 0, which every caller here takes as switched off or silent.
float plainValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    const auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

bool rhythmMakesSound (const juce::AudioProcessorValueTreeState& parameters)
{
    if (plainValue (parameters, ParamIDs::autoRhythm) < 0.5f)
        return false;
    // A pattern value of 0.5 or more picks the second pattern's steps; anything lower picks the
    // first.
    const int pattern = plainValue (parameters, ParamIDs::pattern) < 0.5f ? 0 : 1;
    for (int step = 0; step < ParamIDs::numSteps; ++step)
        if (plainValue (parameters, stepParameterID (pattern, step)) >= 0.5f)
            return true;
    return false;
}

SampleManager::GroupSet reachableGroups (const MidiSchedule& schedule,
                                         const juce::AudioProcessorValueTreeState& parameters)
{
    SampleManager::GroupSet groups;

    const auto plain = [&parameters] (const char* id) { return plainValue (parameters, id); };
    // Only note-ons count. A key whose clapTypeForNote is negative plays no clap and adds no
    // group.
    for (const auto& event : schedule.getEvents())
        if (event.message.isNoteOn())
            if (const int type = clapTypeForNote (event.message.getNoteNumber()); type >= 0)
                groups.set (static_cast<size_t> (type));

    // Any echo level above zero can sound the echo recordings, so their group is kept.
    if (plain (ParamIDs::echoLevel) > 0.0f)
        groups.set (RecordingCatalogue::echoGroup);
    if (rhythmMakesSound (parameters))
    {
        // The sound value is truncated and then clamped, so 2.7 gives group 2 and a negative value
        // gives 0. The index never passes snapGroup.
        const int sound = juce::jlimit (0, RecordingCatalogue::snapGroup, static_cast<int> (plain (ParamIDs::sound)));
        groups.set (static_cast<size_t> (sound));
    }
    return groups;
}
