#pragma once

#include <juce_graphics/juce_graphics.h>

// The outline of a speech bubble: the body with square corners (drawn half a
// pixel inside its rectangle) and an arrow whose point is at tip.
juce::Path makeBubblePath (juce::Rectangle<float> body, juce::Point<float> tip);

// Fills the bubble and strokes its 1-pixel outline.
void drawBubbleShape (juce::Graphics& g, juce::Rectangle<float> body, juce::Point<float> tip, juce::Colour fill,
                      juce::Colour outline);
