#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// The trigger pad at rest and lit; the overlay holds its rim, groove and
// sheen, up and pressed, and is drawn over either.
juce::Image drawPadUnlit (int pixelWidth, int pixelHeight);
juce::Image drawPadLit (int pixelWidth, int pixelHeight);
juce::Image drawPadOverlay (int pixelWidth, int frameHeight);
} // namespace ostinel::artwork
