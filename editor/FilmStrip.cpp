/*
 * Cuts one image into equal frames stacked top to bottom and draws a chosen frame scaled into a
 * rectangle.
 */
#include "editor/FilmStrip.h"

// The frame height rounds down: 301 pixels over 3 frames gives 100-pixel frames, so the last row
// is never drawn.
FilmStrip::FilmStrip (juce::Image stripImage, int frames)
    : image (std::move (stripImage))
    , frameCount (frames)
    , frameWidth (image.isValid() ? image.getWidth() : 0)
    , frameHeight (image.isValid() && frames > 0 ? image.getHeight() / frames : 0)
    , valid (image.isValid() && frameCount > 0 && frameWidth > 0 && frameHeight > 0)
{
}

void FilmStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    if (!valid || destination.isEmpty())
        return;
    const int shown = juce::jlimit (0, frameCount - 1, frame);
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0,
                 shown * frameHeight, frameWidth, frameHeight);
}
