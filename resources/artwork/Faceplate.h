#pragma once

#include "Typefaces.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// The panel background: the faceplate with its sections, the name and maker,
// and every word and scale printed beside the controls.
juce::Image drawBackground (int pixelWidth, int pixelHeight, const Typefaces& typefaces);
} // namespace ostinel::artwork
