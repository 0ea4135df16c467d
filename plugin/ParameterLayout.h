#pragma once

#include "ground/ParameterLaws.h"
#include "plugin/ParameterTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <span>

// One main parameter, all that is known about it in one entry: its ID and
// name, its plain range, step and default, how it reads and writes text, and
// what a change of its plain value does.
struct ParameterInfo
{
    using ToText = juce::String (*) (float);
    using FromText = float (*) (const juce::String&);
    // Any thread, hosts automate on the audio thread: allocates nothing.
    using Apply = void (*) (const ParameterTargets&, float plainValue);

    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    bool discrete, automatable;
    ToText toText;     // nullptr: the framework's number text
    FromText fromText; // nullptr: a plain number
    Apply apply;       // nullptr: a change does nothing in the engine

    // The normalisable range of the plain value, as the host sees it.
    juce::NormalisableRange<float> range() const { return {start, end, interval}; }
};

// The 19 main parameters in host index order (the step parameters follow).
std::span<const ParameterInfo> mainParameters() noexcept;

// Creates the 51 parameters on the tree, in host index order.
void createOstinelParameters (juce::AudioProcessorValueTreeState& tree);

// Does what a change of the parameter at this host index to this plain value
// does. Any thread, allocates nothing; an index no parameter has is ignored.
void applyParameterChange (const ParameterTargets& targets, int parameterIndex, float plainValue) noexcept;

// The name hosts show for a step: "Step A1" to "Step B16", the pattern's
// letter and the step counted from 1.
juce::String stepParameterName (int pattern, int step);

// The ID of the parameter at this host index (main parameters, then the
// steps); empty for an index no parameter has.
juce::String parameterIDAt (int parameterIndex);

// The plain range of the parameter at this host index (a step's for an
// index no parameter has), as the host sees it.
juce::NormalisableRange<float> parameterRangeAt (int parameterIndex);

// The normalised value the parameter at this host index holds for this plain
// value: snapped to its interval and kept in its range, exactly as the
// parameter itself converts it.
float normalisedValueAt (int parameterIndex, float plainValue);

// The plain value a typed text gives the parameter with this ID, before its
// range applies (the parameter clamps it); NaN when the text is refused or
// the ID is unknown. The parameters read typed text with the same readers.
float readTypedValue (const juce::String& parameterID, const juce::String& text);
