#pragma once

// Building blocks shared by the controls: recessed wells, raised caps and
// lamps, all lit from above.

#include "Canvas.h"

namespace ostinel::artwork
{
juce::Path roundedRect (juce::Rectangle<float> area, float radius);

// A slot or well sunk into the faceplate.
void drawWell (Canvas& canvas, juce::Rectangle<float> area, float radius, juce::Colour fill);

// A raised cap (switch lever, key) with a soft drop shadow.
void drawCap (Canvas& canvas, juce::Rectangle<float> area, float radius, float lift);

// Vertical or horizontal grip ridges across a cap.
void drawGrip (juce::Graphics& g, juce::Rectangle<float> area, int ridges, bool vertical);

// A round lamp from dark (0) to fully glowing (1), its glow kept within
// glowRadius of the centre.
void drawLamp (Canvas& canvas, juce::Point<float> centre, float radius, float level, float glowRadius);
} // namespace ostinel::artwork
