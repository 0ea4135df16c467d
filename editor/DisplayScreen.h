#pragma once

#include "editor/EditorColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One full-size page of the display: the loading page or the crowd.
class DisplayScreen : public juce::Component
{
public:
    // The display's orange and its dim variant for the room outlines.
    static juce::Colour colour() { return EditorColours::accent; }
    static juce::Colour dimColour() { return colour().withMultipliedBrightness (0.6f); }
};
