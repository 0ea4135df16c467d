#pragma once

#include "ground/ParameterIDs.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string_view>

// A preset: a name and a complete state, held as every parameter's
// normalised value in host index order, ready to be set without any
// conversion, allocation or lookup (any thread).
struct PresetValues
{
    juce::String name;
    std::array<float, ParamIDs::numParameters> values{};
};

// A preset file is the state document a save writes (a "KV-7" root holding
// one PARAM element per parameter, the same XML the state block wraps) whose
// root also carries the preset's name, as the musician typed it, in a "name"
// attribute. The name never reaches the state: the values are taken one by
// one, so a project saved after choosing a preset is the same state format.
namespace PresetDocument
{
inline constexpr const char* nameAttribute = "name";
// A preset is about 3 KiB; a file larger than this is refused unread.
inline constexpr int maxBytes = 64 * 1024;
// Names are shown in menus and on the panel: longer ones are cut.
inline constexpr int maxNameLength = 48;

struct Read
{
    std::optional<PresetValues> preset;
    // Why the text was refused; empty when it was read.
    juce::String error;
};

// Reads a preset file's text with the strict state reader. Refuses, saying
// why, text the reader refuses, another root element, a missing or empty
// name, and a state that lacks a parameter or holds a value that is not a
// number in the parameter's range: a preset is applied whole or not at all.
// PARAM elements with unknown IDs are ignored.
Read read (std::string_view text);

// The preset file's text for this name and state document (the root of the
// parameter tree's XML); the name is cleaned first (cleanName).
juce::String write (const juce::String& name, const juce::XmlElement& state);

// The name as it is kept: control characters removed, blanks at both ends
// trimmed, cut to maxNameLength characters. Empty when nothing is left.
juce::String cleanName (const juce::String& typed);
} // namespace PresetDocument
