#include "ReachableGroups.h"

#include "MidiSchedule.h"
#include "core/ClapNotes.h"
#include "core/ParameterIDs.h"
#include "samples/RecordingCatalogue.h"

SampleManager::GroupSet reachableGroups (const MidiSchedule& schedule,
                                         const juce::AudioProcessorValueTreeState& parameters)
{
    SampleManager::GroupSet groups;

    const auto plain = [&parameters] (const char* id)
    {
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    };
    for (const auto& event : schedule.getEvents())
        if (event.message.isNoteOn())
            if (const int type = clapTypeForNote (event.message.getNoteNumber()); type >= 0)
                groups.set (static_cast<size_t> (type));

    if (plain (ParamIDs::echoLevel) > 0.0f)
        groups.set (RecordingCatalogue::echoGroup);
    if (plain (ParamIDs::autoRhythm) >= 0.5f)
    {
        const int sound = juce::jlimit (0, RecordingCatalogue::snapGroup, static_cast<int> (plain (ParamIDs::sound)));
        groups.set (static_cast<size_t> (sound));
    }
    return groups;
}
