/*
 * Provides double-resolution drawing with soft effects. Canvas builds its graphics context over
 * its own image, scaled by pixelsPerUnit, so callers draw in logical units. shadow renders a shape
 * into a small single-channel mask covering only the area the blur can reach, blurs it and paints
 * it in a colour; innerShadow and blurred build on the same blur. blurImage approximates a
 * Gaussian with three box passes per axis on each channel: boxRadii picks the radii and boxLine
 * runs one sliding-window pass. renderStrip stacks one fresh Canvas per frame into a film strip.
 */
#include "Canvas.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ostinel::artwork
{
namespace
{
// Box radii of three passes that together approximate a Gaussian of sigma.
std::array<int, 3> boxRadii (float sigma)
{
    constexpr int passes = 3;
    const auto ideal = std::sqrt (12.0f * sigma * sigma / passes + 1.0f);
    auto lower = static_cast<int> (std::floor (ideal));
    // Box widths must be odd so the window centres on a pixel, so an even floor is stepped down to
    // the next odd number.
    if (lower % 2 == 0)
        --lower;
    const auto upper = lower + 2;
    // Example: sigma 2 gives ideal √17 ≈ 4.12, lower 3 (4 is even), upper 5, and m = lround(-24 /
    // -16) = 2, so the radii are {1, 1, 2}. At sigma 0.3 every radius comes out 0 and the passes
    // do nothing.
    const auto m = static_cast<int> (
        std::lround ((12.0f * sigma * sigma - passes * lower * lower - 4.0f * passes * lower - 3.0f * passes) /
                     (-4.0f * lower - 4.0f)));
    std::array<int, 3> radii{};
    for (int i = 0; i < passes; ++i)
        radii[static_cast<size_t> (i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of n values spaced by stride; outside is zero.
void boxLine (float* line, int n, int stride, int radius, std::vector<float>& scratch)
{
    if (radius <= 0)
        return;
    // The line is copied first because the loop overwrites it in place while the window still
    // needs the original values.
    scratch.resize (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        scratch[static_cast<size_t> (i)] = line[i * stride];

    const auto scale = 1.0f / static_cast<float> (2 * radius + 1);
    // Summing in double limits rounding drift from the long run of additions and subtractions.
    double sum = 0.0;
    // The first output's window spans -radius..radius. Indices below zero count as zero, so only
    // 0..radius are summed.
    for (int i = 0; i <= radius && i < n; ++i)
        sum += scratch[static_cast<size_t> (i)];
    for (int i = 0; i < n; ++i)
    {
        // The divisor is always the full window width, even where the window hangs off the line.
        // Edges therefore fade toward zero, which for premultiplied pixels means toward
        // transparent.
        line[i * stride] = static_cast<float> (sum) * scale;
        const auto entering = i + radius + 1;
        const auto leaving = i - radius;
        if (entering < n)
            sum += scratch[static_cast<size_t> (entering)];
        if (leaving >= 0)
            sum -= scratch[static_cast<size_t> (leaving)];
    }
}

void blurPlane (std::vector<float>& plane, int width, int height, float sigma)
{
    std::vector<float> scratch;
    for (const auto radius : boxRadii (sigma))
    {
        // Each of the three radii is applied along every row and then down every column; a stride
        // of width steps one row at a time.
        for (int y = 0; y < height; ++y)
            boxLine (plane.data() + static_cast<size_t> (y) * static_cast<size_t> (width), width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            boxLine (plane.data() + x, height, width, radius, scratch);
    }
}

// The pixel rectangle covering a logical area grown by a blur's reach.
juce::Rectangle<int> pixelArea (juce::Rectangle<float> logical, float radius, const juce::Image& image)
{
    // A logical radius r gives a sigma of r image pixels. Growing by 1.5r + 1 logical units
    // reaches 3r + 2 pixels, about three sigma past the shape. The intersection keeps the mask
    // inside the image, and it comes out empty when the shape lies wholly off the canvas.
    return (logical.expanded (radius * 1.5f + 1.0f) * pixelsPerUnit)
        .getSmallestIntegerContainer()
        .getIntersection (image.getBounds());
}
} // namespace

// pixels is declared before context, so the image exists before the Graphics is attached to it.
// Swapping the two member declarations would break this.
Canvas::Canvas (int pixelWidth, int pixelHeight)
    : pixels (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType())
    , context (pixels)
{
    context.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
    context.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

void blurImage (juce::Image& image, float radiusPixels)
{
    // Sigmas below 0.3 pixel are skipped; boxRadii gives zero radii there anyway.
    const auto sigma = radiusPixels * 0.5f;
    if (sigma < 0.3f)
        return;

    const auto width = image.getWidth();
    const auto height = image.getHeight();
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Any format other than SingleChannel is read as four bytes per pixel, and each byte channel
    // is blurred separately.
    const auto channels = image.getFormat() == juce::Image::SingleChannel ? 1 : 4;

    std::vector<float> plane (static_cast<size_t> (width) * static_cast<size_t> (height));
    for (int channel = 0; channel < channels; ++channel)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane[static_cast<size_t> (y * width + x)] = data.getPixelPointer (x, y)[channel];

        blurPlane (plane, width, height, sigma);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data.getPixelPointer (x, y)[channel] = static_cast<juce::uint8> (
                    juce::jlimit (0, 255, static_cast<int> (std::lround (plane[static_cast<size_t> (y * width + x)]))));
    }
}

void Canvas::shadow (const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset)
{
    // The offset is applied before growing, so the mask covers the shape where it will actually be
    // painted.
    const auto area = pixelArea (shape.getBounds() + offset, radius, pixels);
    if (area.isEmpty())
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (mask);
        // Maps logical coordinates into mask pixels: shift by the offset, scale to pixels, then
        // subtract the area's origin so the area's top left lands at mask (0, 0).
        g.addTransform (juce::AffineTransform::translation (offset)
                            .scaled (pixelsPerUnit)
                            .translated (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())));
        g.setColour (juce::Colours::white);
        g.fillPath (shape);
    }
    // The blur runs on mask pixels, so the logical radius is converted to pixels first.
    blurImage (mask, radius * pixelsPerUnit);

    context.saveState();
    context.setColour (colour);
    // With the last argument true, the mask's alpha is filled with the current colour. The
    // transform puts mask pixels back at the area's origin and divides by pixelsPerUnit, which the
    // context's own scale multiplies back, so one mask pixel covers one image pixel.
    context.drawImageTransformed (
        mask,
        juce::AffineTransform::translation (static_cast<float> (area.getX()), static_cast<float> (area.getY()))
            .scaled (1.0f / pixelsPerUnit),
        true);
    context.restoreState();
}

void Canvas::innerShadow (const juce::Path& shape, juce::Colour colour, float radius, juce::Point<float> offset)
{
    // The shadow of everything outside the shape, kept inside it.
    juce::Path outside;
    // The rectangle is grown by three radii plus the offset's length. Its outer edge then sits far
    // enough from the shape that its own blur does not reach inside.
    outside.addRectangle (shape.getBounds().expanded (radius * 3.0f + offset.getDistanceFromOrigin()));
    outside.addPath (shape);
    // Even-odd filling turns the rectangle plus the shape into a frame with a hole exactly where
    // the shape is.
    outside.setUsingNonZeroWinding (false);

    context.saveState();
    // Clipping to the shape keeps only the part of the frame's shadow that bleeds inward across
    // the shape's edges.
    context.reduceClipRegion (shape);
    shadow (outside, colour, radius, offset);
    context.restoreState();
}

void Canvas::blurred (float radius, const std::function<void (juce::Graphics&)>& draw)
{
    // The layer matches the whole canvas, and the callback draws in logical units just like the
    // canvas's own context.
    juce::Image layer (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (layer);
        g.addTransform (juce::AffineTransform::scale (pixelsPerUnit));
        draw (g);
    }
    blurImage (layer, radius * pixelsPerUnit);

    context.saveState();
    // The blurred layer is composited with normal alpha over whatever the canvas already holds.
    context.drawImageTransformed (layer, juce::AffineTransform::scale (1.0f / pixelsPerUnit));
    context.restoreState();
}

juce::Image renderStrip (int pixelWidth, int frameHeight, int frames, const std::function<void (Canvas&, int)>& draw)
{
    juce::Image strip (juce::Image::ARGB, pixelWidth, frameHeight * frames, true, juce::SoftwareImageType());
    for (int frame = 0; frame < frames; ++frame)
    {
        // A fresh canvas for each frame means no frame sees another frame's drawing.
        Canvas canvas (pixelWidth, frameHeight);
        draw (canvas, frame);
        const juce::Image::BitmapData source (canvas.image(), juce::Image::BitmapData::readOnly);
        // Frame f fills the strip from row f * frameHeight; for example, frame 2 of 40-pixel
        // frames starts at row 80.
        const juce::Image::BitmapData target (strip, 0, frame * frameHeight, pixelWidth, frameHeight,
                                              juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < frameHeight; ++y)
            std::memcpy (target.getLinePointer (y), source.getLinePointer (y),
                         static_cast<size_t> (pixelWidth * source.pixelStride));
    }
    return strip;
}
} // namespace ostinel::artwork
