/*
 * Builds fonts from a TextStyle and turns a single line of text into filled glyph outlines placed
 * so that the middle of its capitals sits on the given y. textPath gets the left edge from
 * textWidth and the alignment, then lowers the baseline by half of capHeight. drawText only fills
 * that path.
 */
#include "Lettering.h"

namespace ostinel::artwork
{
juce::Font fontFor (const TextStyle& style)
{
    return juce::Font (style.face).withHeight (style.height).withExtraKerningFactor (style.tracking);
}

float textWidth (const juce::String& text, const TextStyle& style)
{
    // getStringWidthFloat also counts the tracking after the last glyph, so one tracking step is
    // removed. Example: height 9 and tracking 0.1 give 0.9 px less.
    return fontFor (style).getStringWidthFloat (text) - style.tracking * style.height;
}

float capHeight (const TextStyle& style)
{
    juce::GlyphArrangement glyphs;
    // The cap height is the inked height of an "H" outline, so the baseline position does not
    // matter.
    glyphs.addLineOfText (fontFor (style), "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds().getHeight();
}

juce::Path textPath (const juce::String& text, const TextStyle& style, float x, float y, Align align)
{
    const auto width = textWidth (text, style);
    // Example: a 40 px wide line centred on x 100 starts at 80.
    const auto left = align == Align::left ? x : align == Align::centre ? x - width * 0.5f : x - width;

    juce::GlyphArrangement glyphs;
    // addLineOfText takes a baseline and capitals rise above it, so a baseline half a cap height
    // below y centres them on y.
    glyphs.addLineOfText (fontFor (style), text, left, y + capHeight (style) * 0.5f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline;
}

void drawText (juce::Graphics& g, const juce::String& text, const TextStyle& style, float x, float y, Align align)
{
    g.fillPath (textPath (text, style, x, y, align));
}
} // namespace ostinel::artwork
