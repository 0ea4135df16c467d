/*
 * Turns the parameter tree's current pattern into one bar of MIDI. fromParameters captures clamped
 * parameter values and the host timing, toSequence lays out the meta events and clap notes in
 * ticks, and toFileBytes wraps that track in a file. stepsPerBar and toSequence apply the same 4/4
 * fallback, so the bar length and the time-signature event agree.
 */
#include "rhythm/PatternMidi.h"

#include "ground/ClapNotes.h"
#include "ground/ParameterIDs.h"
#include "rhythm/Sequencer.h"

#include <cmath>

namespace
{
// The longest and shortest quarter note a tempo meta event can hold (three bytes).
constexpr int maxMicrosecondsPerQuarter = 0xFFFFFF;
constexpr int minMicrosecondsPerQuarter = 1;

bool usableTimeSignature (int numerator, int denominator) noexcept
{
    // The meta event keeps the numerator in one byte.
    return numerator >= 1 && numerator <= 255 && denominator >= 1;
}

// A missing parameter reads as 0, which every clamp in fromParameters keeps: pattern A, clap type
// 0, no slide and silent steps.
float plainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    const auto* value = parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}
} // namespace

PatternMidi PatternMidi::fromParameters (juce::AudioProcessorValueTreeState& parameters, float bpm, int numerator,
                                         int denominator)
{
    PatternMidi p;
    p.pattern = juce::jlimit (0, 1, static_cast<int> (plainValue (parameters, ParamIDs::pattern)));
    p.sound = juce::jlimit (0, 3, static_cast<int> (plainValue (parameters, ParamIDs::sound)));
    p.slide = juce::jlimit (-120, 120, static_cast<int> (plainValue (parameters, ParamIDs::slide)));
    for (int s = 0; s < ParamIDs::numSteps; ++s)
    {
        // Only the selected pattern's steps are read; the other pattern is not exported.
        const auto id = stepParameterID (p.pattern, s);
        p.levels[static_cast<size_t> (s)] = juce::jlimit (0, 3, static_cast<int> (plainValue (parameters, id)));
    }
    p.bpm = bpm;
    p.numerator = numerator;
    p.denominator = denominator;
    return p;
}

int PatternMidi::stepsPerBar() const noexcept
{
    const bool usable = usableTimeSignature (numerator, denominator);
    const int n = usable ? numerator : fallbackNumerator;
    const int d = usable ? denominator : fallbackDenominator;
    // Sixteenths per bar are n·16/d: 4/4 gives 16, 3/4 gives 12 and 7/8 gives 14. Integer division
    // drops any remainder, so 3/32 gives 1.
    return (n * 16) / d;
}

juce::MidiMessageSequence PatternMidi::toSequence() const
{
    const bool usableSignature = usableTimeSignature (numerator, denominator);
    const int n = usableSignature ? numerator : fallbackNumerator;
    const int d = usableSignature ? denominator : fallbackDenominator;
    const int steps = stepsPerBar();

    // Single precision, as the engine keeps the tempo; clamped to what the
    // event's three bytes can hold rather than wrapped.
    const float tempo = bpm > 0.0f && std::isfinite (bpm) ? bpm : fallbackBpm;
    const float quarterMs = 60000.0f / tempo;
    const float quarterUs = quarterMs * 1000.0f;
    // At 120 bpm a quarter lasts 500000 µs. Below about 3.58 bpm the value would exceed 0xFFFFFF
    // and is held there. Comparing in float first keeps the int cast from overflowing.
    const int microseconds = quarterUs >= static_cast<float> (maxMicrosecondsPerQuarter)
                                 ? maxMicrosecondsPerQuarter
                                 : juce::jmax (minMicrosecondsPerQuarter, static_cast<int> (quarterUs));

    juce::MidiMessageSequence sequence;
    auto add = [&sequence] (juce::MidiMessage message, int tick)
    {
        message.setTimeStamp (tick);
        // Added after any event that already has the same time.
        sequence.addEvent (message);
    };

    // Meta type 3 is the track name and type 4 the instrument name, both at tick 0.
    add (juce::MidiMessage::textMetaEvent (3, juce::String ("OSL Pattern ") + (pattern == 0 ? "A" : "B")), 0);
    add (juce::MidiMessage::textMetaEvent (4, JucePlugin_Name), 0);
    add (juce::MidiMessage::tempoMetaEvent (microseconds), 0);
    add (juce::MidiMessage::timeSignatureMetaEvent (n, d), 0);

    const int note = noteForClapType (sound);
    for (int i = 0; i < steps; ++i)
    {
        // A bar longer than sixteen steps repeats the pattern: in 7/4 (28 steps), step 20 plays
        // levels[4].
        const int level = levels[static_cast<size_t> (i % 16)];
        if (level <= 0)
            continue;

        // With a slide of −60 in 4/4, step 0 lands at tick −60 and moves to 3840 − 60 = 3780.
        int tick = slide + ticksPerStep * i;
        // A step pulled before the bar by a negative slide closes the bar instead.
        if (tick < 0)
            tick += ticksPerStep * steps;
        // Levels here are 1…3, giving a velocity of 30, 80 or 127 before it is narrowed to a byte.
        const auto velocity = static_cast<juce::uint8> (juce::jmin (127, Sequencer::velocityForLevel (level)));
        add (juce::MidiMessage::noteOn (1, note, velocity), tick);
        add (juce::MidiMessage::noteOff (1, note, velocity), tick + noteTicks);
    }

    // End of track comes one step past the bar (4080 in 4/4). A slide of −1 wraps step 0 to tick
    // 3839, whose note-off at 3959 still comes before it.
    add (juce::MidiMessage::endOfTrack(), ticksPerStep * (steps + 1));
    return sequence;
}

juce::MemoryBlock PatternMidi::toFileBytes() const
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (toSequence());

    juce::MemoryOutputStream out;
    // The second argument selects format 1.
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}
