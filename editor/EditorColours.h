#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours shared across the editor.
namespace EditorColours
{
// The accent and display orange (red 224, green 133, blue 51).
inline const juce::Colour accent{0xffe08533};
inline const juce::Colour black{0xff000000};
// Laid over the MIDI drag area while it is pressed.
inline const juce::Colour pressedShade{0x59000000};
// How strongly a step light shows its level while the rhythm is off.
inline constexpr float dimmedLightOpacity = 0.4f;
} // namespace EditorColours
