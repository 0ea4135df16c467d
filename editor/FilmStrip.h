#pragma once

#include <juce_graphics/juce_graphics.h>

// A control's artwork: equal frames stacked top to bottom in one image, at
// twice the resolution the control is shown at.
class FilmStrip
{
public:
    FilmStrip (juce::Image image, int frameCount);

    // False for a missing image or a layout without frames: such a strip
    // draws nothing and gives its control the size 0 × 0.
    bool isValid() const { return valid; }

    int getFrameCount() const { return frameCount; }
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }

    // Half the frame size: the size a control shows one frame at.
    int getShownWidth() const { return frameWidth / 2; }
    int getShownHeight() const { return frameHeight / 2; }

    // Draws frame (clamped to the strip) scaled into the destination.
    void drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int frameCount;
    int frameWidth;
    int frameHeight;
    bool valid;
};
