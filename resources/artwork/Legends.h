#pragma once

#include "Canvas.h"
#include "Typefaces.h"

#include <vector>

namespace ostinel::artwork
{
// Prints every control's name, scale, end labels and positions on the
// faceplate, each placed from the panel's layout table.
void drawLegends (Canvas& canvas, const Typefaces& typefaces);

// One printed legend and the box its capitals and shadow cover, in logical
// pixels of the panel.
struct LegendBox
{
    juce::String text;
    juce::Rectangle<float> box;
};

// The boxes of every legend drawLegends prints.
std::vector<LegendBox> legendBoxes (const Typefaces& typefaces);
} // namespace ostinel::artwork
