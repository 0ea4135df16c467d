#pragma once

// Single lines of capital lettering placed by the centre of their capitals,
// so labels of any size line up on the same axis as the controls.

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
struct TextStyle
{
    juce::Typeface::Ptr face;
    float height = 9.0f;   // font height in logical pixels
    float tracking = 0.0f; // extra space between letters, as a share of the height
};

enum class Align
{
    left,
    centre,
    right
};

juce::Font fontFor (const TextStyle& style);

// Width of the inked line, without the spacing after its last letter.
float textWidth (const juce::String& text, const TextStyle& style);

// Height of the capital letters of the style.
float capHeight (const TextStyle& style);

// Draws one line whose capitals are centred vertically on y; x is the left
// edge, the centre or the right edge as aligned.
void drawText (juce::Graphics& g, const juce::String& text, const TextStyle& style, float x, float y,
               Align align = Align::centre);

// The outline of the same line as a path (for engraving effects).
juce::Path textPath (const juce::String& text, const TextStyle& style, float x, float y, Align align = Align::centre);
} // namespace ostinel::artwork
