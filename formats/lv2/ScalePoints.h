#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Checks and mends of the plug-in description (dsp.ttl) that the framework's
// LV2 client writes at build time. They rely on the shape of that text as the
// framework writes it; each reports what it could not find, so the build stops
// with a message instead of shipping a description hosts misread.
namespace lv2
{
// The choices of one parameter as the plug-in description must list them: in
// the parameter's own range, the unit its minimum, maximum and default use and
// that hosts send, one value per choice in the description's order.
struct ParameterChoices
{
    juce::String iri;
    std::vector<float> values;
};

// Every parameter the framework's description lists with scale points: the
// discrete ones with 2 to 999 steps.
std::vector<ParameterChoices> choicesOf (const juce::AudioProcessor& processor);

struct MendedDescription
{
    juce::String text;
    juce::StringArray problems; // one line per parameter that could not be mended
};

// The framework's description writer lists each choice's value normalised
// (0 to 1) although the parameter's range is given in real units, so a host
// that picks a choice would send the wrong value. Returns the description
// with the "rdf:value" of each listed parameter's scale points replaced by
// the real values. A parameter whose block is missing, or whose number of
// scale points differs from its values, is left as it is and named.
MendedDescription withChoiceValuesInRange (const juce::String& description,
                                           const std::vector<ParameterChoices>& choices);

// The framework's description writes the maintainer's e-mail address as a
// bare IRI ("foaf:mbox <name@host>"), which readers resolve against the
// file's own location into a file URL. Returns the description with the
// address as a "mailto:" IRI; a description without the line is named.
MendedDescription withMailtoAddress (const juce::String& description, const juce::String& email);

// The layer finds the atom ports by their index: audio ports first (indices
// 0 to firstAtomPort - 1), then the atom input, then the atom output. Empty
// when the description lists them so, else what differs.
juce::String checkPortOrder (const juce::String& description, int firstAtomPort);
} // namespace lv2
