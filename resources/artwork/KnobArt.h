#pragma once

#include "KnobStyle.h"

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// A strip of knob frames, the pointer turning evenly over the sweep.
juce::Image drawKnobStrip (const knobs::Geometry& geometry, int pixelWidth, int frameHeight, int frames);

// The clappers knob: eight frames pointing at one to eight clappers, with a
// lit figure in its hub for every clapper.
juce::Image drawClapperStrip (int pixelWidth, int frameHeight);
} // namespace ostinel::artwork
