/*
 * Paints the trigger pad from the layout's pad hit area in three images: an unlit face in a dark
 * bezel, a lit face with a blurred glow, and a two-frame overlay (frame 0 up, frame 1 pressed).
 * All three build the same rounded outline with 7 px corners on the same face rectangle, so the
 * overlay's sheen, groove, inner shadow and rim line up with either base image. The pressed frame
 * has a weaker sheen and rim and a deeper inner shadow offset downwards.
 */
#include "PadArt.h"

#include "Hardware.h"
#include "LayoutRect.h"
#include "Palette.h"

#include <cmath>

namespace ostinel::artwork
{
juce::Image drawPadUnlit (int pixelWidth, int pixelHeight)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    const auto face = toRectangle (layout::pad::hitArea);

    // The bezel the pad sits in.
    const auto bezel = face.expanded (4.5f);
    // The bezel is 4.5 px larger than the face on every side and is drawn first, so the face and
    // its drop shadow lie on top of it.
    drawWell (canvas, bezel, 10.0f, juce::Colour (0xff151311));

    const auto shape = roundedRect (face, 7.0f);
    canvas.shadow (shape, palette::shadow.withAlpha (0.9f), 2.0f, {0.0f, 1.2f});
    g.setGradientFill ({juce::Colour (0xff3b3633), face.getX(), face.getY(), juce::Colour (0xff211e1c), face.getX(),
                        face.getBottom(), false});
    g.fillPath (shape);

    // Fine rubber texture: a grid of faint dots.
    g.saveState();
    // The clip keeps the dots inside the rounded corners.
    g.reduceClipRegion (shape);
    // Dots are 2 px apart. fmod (y, 4) * 0.5 shifts alternate rows. For example, rows at y 12 and
    // 14 get offsets 0 and 1, which staggers the grid.
    for (float y = face.getY() + 2.0f; y < face.getBottom(); y += 2.0f)
        for (float x = face.getX() + 2.0f + std::fmod (y, 4.0f) * 0.5f; x < face.getRight(); x += 2.0f)
        {
            g.setColour (palette::shadow.withAlpha (0.18f));
            g.fillEllipse (x - 0.45f, y - 0.45f, 0.9f, 0.9f);
        }
    g.restoreState();
    return canvas.image();
}

juce::Image drawPadLit (int pixelWidth, int pixelHeight)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    const auto face = toRectangle (layout::pad::hitArea);
    const auto shape = roundedRect (face, 7.0f);

    // Light bleeding into the bezel around the face.
    canvas.blurred (3.5f,
                    [&] (juce::Graphics& glow)
                    {
                        // The glow is the face shape filled in accent and then blurred. The face
                        // filled after it covers the middle, so only the bleed beyond the edge
                        // shows.
                        glow.setColour (palette::accent.withAlpha (0.9f));
                        glow.fillPath (shape);
                    });

    // The final true makes this gradient radial. It is hottest at the centre and reaches the
    // darkened accent at the face's top-left corner, so the edges end up near the darker colour.
    juce::ColourGradient lit (palette::accentHot, face.getCentreX(), face.getCentreY(), palette::accent.darker (0.25f),
                              face.getX(), face.getY(), true);
    g.setGradientFill (lit);
    g.fillPath (shape);
    return canvas.image();
}

juce::Image drawPadOverlay (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            auto& g = canvas.graphics();
            const auto down = frame == 1;
            const auto face = toRectangle (layout::pad::hitArea);
            const auto shape = roundedRect (face, 7.0f);

            // Sheen across the upper half of the rubber; weaker when pressed.
            g.saveState();
            g.reduceClipRegion (shape);
            // The sheen runs from the top edge to 4 px below the centre, at 0.16 alpha up and 0.05
            // pressed.
            juce::ColourGradient sheen (palette::highlight.withAlpha (down ? 0.05f : 0.16f), face.getX(), face.getY(),
                                        palette::highlight.withAlpha (0.0f), face.getX(), face.getCentreY() + 4.0f,
                                        false);
            g.setGradientFill (sheen);
            g.fillRect (face);
            g.restoreState();

            // A groove a little inside the edge marks the striking face.

            const auto groove = roundedRect (face.reduced (5.0f), 4.5f);

            g.setColour (palette::highlight.withAlpha (0.08f));

            // The faint light line sits 0.6 px below the dark line at 200. Together they make the
            // groove look cut in and lit from above.
            g.strokePath (groove, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.6f));

            g.setColour (palette::shadow.withAlpha (0.4f));

            g.strokePath (groove, juce::PathStrokeType (0.8f));

            // Pressed: a stronger, wider inner shadow pushed 1.8 px down. Up: a faint one pushed
            // slightly upwards.
            if (down)
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.75f), 3.0f, {0.0f, 1.8f});
            else
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.45f), 1.5f, {0.0f, -0.8f});

            juce::ColourGradient rim (palette::highlight.withAlpha (down ? 0.1f : 0.32f), face.getX(), face.getY(),
                                      palette::shadow.withAlpha (0.5f), face.getX(), face.getBottom(), false);
            // The highlight fades to clear by 30% of the height, so only the top of the rim
            // catches light and the lower part darkens towards shadow.
            rim.addColour (0.3, palette::highlight.withAlpha (0.0f));
            g.setGradientFill (rim);
            // Reducing the face by 0.3 px keeps most of the 0.7 px stroke inside the face edge.
            g.strokePath (roundedRect (face.reduced (0.3f), 7.0f), juce::PathStrokeType (0.7f));
        });
}
} // namespace ostinel::artwork
