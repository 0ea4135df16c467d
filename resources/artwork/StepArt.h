#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// A step key, up (frame 0) and down (frame 1); its light is drawn over its top.
juce::Image drawStepButton (int pixelWidth, int frameHeight);

// The step light in five levels, dark to glowing.
juce::Image drawStepLight (int pixelWidth, int frameHeight);
} // namespace ostinel::artwork
