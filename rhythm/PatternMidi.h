#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// One bar of an auto-rhythm pattern as a Standard MIDI File: format 1, one
// track, 960 ticks per quarter note; a sixteenth note (240 ticks) per step,
// each clap a 120-tick note of the clap type's key, shifted by "slide".
struct PatternMidi
{
    static constexpr int ticksPerQuarter = 960;
    static constexpr int ticksPerStep = 240;
    static constexpr int noteTicks = 120;
    static constexpr int fallbackNumerator = 4;
    static constexpr int fallbackDenominator = 4;
    static constexpr float fallbackBpm = 120.0f;

    std::array<int, 16> levels{}; // step levels 0…3 of the pattern
    int pattern = 0;              // 0 = A, 1 = B
    int sound = 0;                // clap type 0…3
    int slide = 0;                // ticks, −120…120
    float bpm = fallbackBpm;
    int numerator = fallbackNumerator;
    int denominator = fallbackDenominator;

    // The current pattern, clap type and slide of a parameter tree, with the
    // given host tempo and time signature.
    static PatternMidi fromParameters (juce::AudioProcessorValueTreeState& parameters, float bpm, int numerator,
                                       int denominator);

    // Steps in one bar: sixteen per whole note. A tempo or time signature a
    // host cannot mean (tempo ≤ 0, a numerator or denominator below 1) counts
    // as 120 bpm in 4/4.
    int stepsPerBar() const noexcept;

    // The event list, timestamps in ticks.
    juce::MidiMessageSequence toSequence() const;

    // The exact bytes of the file.
    juce::MemoryBlock toFileBytes() const;
};
