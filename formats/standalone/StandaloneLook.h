/*
 * Holds the colours and fonts of the Standalone bar, plus one helper that draws the recessed
 * display behind a value. Being inline in a header, each constant is a single object shared by
 * every file that includes it.
 */
#pragma once

// The Standalone bar's colours and fonts, matching the panel's.

#include "editor/EditorColours.h"
#include "editor/EditorFonts.h"

namespace ostinel::standalone::look
{
inline const juce::Colour barTop{0xff2b2a28};
inline const juce::Colour barBottom{0xff1b1a19};
inline const juce::Colour edge{0xff0c0c0b};
inline const juce::Colour highlight{0x18ffffff};
inline const juce::Colour caption{0xffa9a49b};
inline const juce::Colour displayBack{0xff120f0c};
// Taken from the editor's accent colour, so the display text matches the panel.
inline const juce::Colour displayText = EditorColours::accent;
inline const juce::Colour keyFace{0xff3a3835};
inline const juce::Colour keyText{0xffe6e1d8};
inline const juce::Colour dimText{0xff7d786f};

inline juce::Font captionFont()
{
    return EditorFonts::plain ("Helvetica", 9.5f).withExtraKerningFactor (0.12f).boldened();
}
inline juce::Font valueFont (float height) { return EditorFonts::plain ("Helvetica", height).boldened(); }

// A recessed dark display with a thin lit edge at the bottom.
inline void drawDisplay (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (edge);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (displayBack);
    g.fillRoundedRectangle (area.reduced (1.0f), 2.5f);
    g.setColour (highlight);
    // One pixel above the bottom and inset 3 pixels at each end, so the line stays inside the
    // rounded corners.
    g.drawHorizontalLine (static_cast<int> (area.getBottom()) - 1, area.getX() + 3.0f, area.getRight() - 3.0f);
}
} // namespace ostinel::standalone::look
