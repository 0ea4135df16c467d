#pragma once

#include "Typefaces.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// A key of the sound selector row. The outer keys of the row carry its
// rounded ends.
enum class RowEnd
{
    none,
    left,
    right
};

juce::Image drawSoundKey (int pixelWidth, int pixelHeight, RowEnd end, bool lit);

// Its label, unselected (frame 0) and selected (frame 1).
juce::Image drawSoundLabel (int pixelWidth, int frameHeight, RowEnd end, const juce::String& text,
                            const Typefaces& typefaces);
} // namespace ostinel::artwork
