#pragma once

// A drawing surface for one frame of an image: a graphics context in logical
// pixels over an image at double resolution, plus the effects the framework's
// context lacks (soft shadows, glows, inner shadows), rendered at full
// resolution so they stay smooth at 200 %.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ostinel::artwork
{
inline constexpr float pixelsPerUnit = 2.0f;

class Canvas
{
public:
    // A transparent frame of the given size in image pixels.
    Canvas (int pixelWidth, int pixelHeight);

    juce::Graphics& graphics() { return context; }
    const juce::Image& image() const { return pixels; }

    // Logical size (half the pixel size).
    float width() const { return static_cast<float> (pixels.getWidth()) / pixelsPerUnit; }
    float height() const { return static_cast<float> (pixels.getHeight()) / pixelsPerUnit; }

    // The shape, blurred by a Gaussian of the given radius (logical pixels)
    // and moved by the offset, painted in the colour.
    void shadow (const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset = {});

    // Darkening inside the shape along its edges, as if it were sunk into
    // the surface with light from above.
    void innerShadow (const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset);

    // Anything drawn by the function, blurred and added on top (glows).
    void blurred (float radius, const std::function<void (juce::Graphics&)>& draw);

private:
    juce::Image pixels;
    juce::Graphics context;
};

// Blurs every channel of an image in place: three box passes per axis, a
// close and deterministic stand-in for a Gaussian of the given pixel radius.
void blurImage (juce::Image& image, float radiusPixels);

// Renders a film strip: one canvas per frame, stacked top to bottom.
juce::Image renderStrip (int pixelWidth, int frameHeight, int frames, const std::function<void (Canvas&, int)>& draw);
} // namespace ostinel::artwork
