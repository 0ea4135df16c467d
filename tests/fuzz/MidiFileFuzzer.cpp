#include "FuzzSupport.h"

#include "render/MidiSchedule.h"

#include <cmath>
#include <cstdint>

// ostinel-render reads MIDI files users point it at. Any bytes must give
// either a message or a schedule whose events are in order and whose play
// head positions are usable everywhere from the start to the end of the music.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialise();

    juce::MemoryInputStream in (data, size, false);
    MidiSchedule schedule;
    juce::String error;
    if (!schedule.loadMidi (in, "fuzz.mid", 48000.0, error))
    {
        fuzzing::check (error.isNotEmpty(), "a refused file without a message");
        return 0;
    }

    const auto& events = schedule.getEvents();
    for (size_t i = 0; i < events.size(); ++i)
    {
        fuzzing::check (events[i].sample >= 0 && events[i].sample < schedule.getMusicLength(),
                        "an event outside the music");
        fuzzing::check (i == 0 || events[i - 1].sample <= events[i].sample, "events out of order");
    }

    const auto length = schedule.getMusicLength();
    for (const juce::int64 sample :
         {juce::int64 (0), length / 3, length / 2, std::max<juce::int64> (0, length - 1), length})
    {
        const auto position = schedule.positionAt (sample);
        const auto bpm = position.getBpm().orFallback (0.0);
        const auto ppq = position.getPpqPosition().orFallback (-1.0);
        const auto bar = position.getPpqPositionOfLastBarStart().orFallback (-1.0);
        const auto sig = position.getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature{0, 0});
        fuzzing::check (std::isfinite (bpm) && bpm > 0.0, "an unusable tempo");
        fuzzing::check (std::isfinite (ppq) && ppq >= 0.0 && bar <= ppq + 1.0e-9 * std::max (1.0, ppq),
                        "an unusable position");
        fuzzing::check (sig.numerator > 0 && sig.denominator > 0, "an unusable time signature");
    }

    return 0;
}
