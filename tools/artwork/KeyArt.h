#pragma once

#include "Typefaces.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// A step key, up (frame 0) and down (frame 1); its light is drawn over its top.
juce::Image drawStepButton (int pixelWidth, int frameHeight);

// The step light in five levels, dark to glowing.
juce::Image drawStepLight (int pixelWidth, int frameHeight);

// The trigger pad at rest and lit; the overlay holds its rim and sheen, up
// and pressed, and is drawn over either.
juce::Image drawPadUnlit (int pixelWidth, int pixelHeight);
juce::Image drawPadLit (int pixelWidth, int pixelHeight);
juce::Image drawPadOverlay (int pixelWidth, int frameHeight);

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

// The display's bezel and dark glass; the display draws over the glass.
juce::Image drawDisplayShine (int pixelWidth, int pixelHeight);
} // namespace ostinel::artwork
