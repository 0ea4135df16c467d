#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// The display's bezel and dark glass; the display draws over the glass.
juce::Image drawDisplayShine (int pixelWidth, int pixelHeight);
} // namespace ostinel::artwork
