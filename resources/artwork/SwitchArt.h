#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel::artwork
{
// Two-position slide switch, lever left (frame 0) and right (frame 1); its
// body sits in the upper part of the frame, level with the position labels.
juce::Image drawHorizontalSwitch (int pixelWidth, int frameHeight);

// Vertical on/off switch: off (lever down, frame 0) and on (lever up, lamp lit).
juce::Image drawOnSwitch (int pixelWidth, int frameHeight);

// Three-position slide switch: soft (bottom), mid, hard (top).
juce::Image drawAccentSwitch (int pixelWidth, int frameHeight);

// The menu button: three bars, normal and pressed.
juce::Image drawMenuButton (int pixelWidth, int frameHeight);

// A preset bar's step button: an arrow pointing left (previous) or right
// (next) on a cap, normal and pressed.
juce::Image drawPresetArrow (int pixelWidth, int frameHeight, bool pointsRight);
} // namespace ostinel::artwork
