#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor names its fonts "Helvetica" and "Arial". Where those are not
// installed (Linux), both resolve to the metric-compatible "Liberation Sans"
// so text measures the same everywhere, and to the framework's default
// sans-serif when that is missing too. Other names are used as given.
namespace EditorFonts
{
juce::String resolveTypefaceName (const juce::String& requested);

// A plain font of the given family and height in pixels.
juce::Font plain (const juce::String& family, float height);

// The text of the speech bubbles.
juce::Font bubble();
} // namespace EditorFonts
