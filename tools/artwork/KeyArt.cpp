/*
 * Renders the panel artwork images with JUCE graphics: step buttons and their lamps, the pads, the
 * sound keys with their labels, and the display bezel and glass. Functions that take a frameHeight
 * build multi-frame strips through renderStrip, where frame 0 is always the resting or unlit state
 * and later frames are pressed or brighter. The other functions paint a single image on one
 * Canvas. Pad art takes its geometry from layout::pad::hitArea, and every sound-key image derives
 * its face from soundKeyFace, so key, lamp and label agree for a given RowEnd. Each image is built
 * in layers (shadow, body, details, rim), because later fills cover earlier ones.
 */
#include "KeyArt.h"

#include "Hardware.h"
#include "Lettering.h"
#include "Palette.h"

#include "editor/PanelLayout.h"

#include <array>
#include <cmath>

namespace ostinel::artwork
{
namespace
{
// Copies the four layout fields one to one into a float rectangle, so {10, 20, 30, 40} keeps those
// numbers.
juce::Rectangle<float> toFloat (layout::Bounds b)
{
    return {static_cast<float> (b.x), static_cast<float> (b.y), static_cast<float> (b.width),
            static_cast<float> (b.height)};
}

// The face of a sound key inside its image.
juce::Rectangle<float> soundKeyFace (float width, RowEnd end)
{
    // The row's outer ends get a 4 px margin and inner sides 1.5 px, so two touching neighbouring
    // images leave 3 px between faces.
    const auto left = end == RowEnd::left ? 4.0f : 1.5f;
    const auto right = end == RowEnd::right ? 4.0f : 1.5f;
    // Example: width 40 with a left end gives {4, 3, 34.5, 33}. The face height is fixed at 33
    // whatever the image height is, so the image must reach at least y 36.
    return {left, 3.0f, width - left - right, 33.0f};
}

// Keys of the row have small corners, except the row's two rounded ends.
juce::Path soundKeyShape (float width, RowEnd end)
{
    const auto r = soundKeyFace (width, end);
    constexpr auto small = 2.0f;
    constexpr auto large = 7.0f;
    const auto left = end == RowEnd::left ? large : small;
    const auto right = end == RowEnd::right ? large : small;

    juce::Path p;
    // Traces the outline clockwise from the top edge. Each corner is a quadratic whose control
    // point is the true corner, and the left radius serves both left corners. With a left end that
    // gives 7 px corners on the left and 2 px on the right.
    p.startNewSubPath (r.getX() + left, r.getY());
    p.lineTo (r.getRight() - right, r.getY());
    p.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + right);
    p.lineTo (r.getRight(), r.getBottom() - right);
    p.quadraticTo (r.getRight(), r.getBottom(), r.getRight() - right, r.getBottom());
    p.lineTo (r.getX() + left, r.getBottom());
    p.quadraticTo (r.getX(), r.getBottom(), r.getX(), r.getBottom() - left);
    p.lineTo (r.getX(), r.getY() + left);
    p.quadraticTo (r.getX(), r.getY(), r.getX() + left, r.getY());
    p.closeSubPath();
    return p;
}

// The lamp strip along the top of a sound key.
juce::Rectangle<float> soundLampArea (float width, RowEnd end)
{
    const auto face = soundKeyFace (width, end);
    // The lamp is inset 9 px from each side and 4.5 px down. A face of {4, 3, 34.5, 33} gives a
    // lamp of {13, 7.5, 16.5, 2.6}.
    return {face.getX() + 9.0f, face.getY() + 4.5f, face.getWidth() - 18.0f, 2.6f};
}
} // namespace

// Frame 0 is the raised key and frame 1 the pressed one. Pressing darkens every gradient, tightens
// the drop shadow and adds an inner shadow.
juce::Image drawStepButton (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            auto& g = canvas.graphics();
            const auto down = frame == 1;
            // Fixed pixel geometry that does not scale with pixelWidth: the key spans x 2 to 28
            // and y 0.5 to 42.
            const juce::Rectangle<float> key (2.0f, 0.5f, 26.0f, 41.5f);
            const auto shape = roundedRect (key, 3.0f);

            // The shadow is painted first so the body fill covers it inside the shape. When
            // pressed, the blur drops from 2 to 1 and the offset from 1.6 to 0.6.
            canvas.shadow (shape, palette::shadow.withAlpha (down ? 0.6f : 0.85f), down ? 1.0f : 2.0f,
                           {0.0f, down ? 0.6f : 1.6f});
            g.setGradientFill ({juce::Colour (down ? 0xff34302c : 0xff46413c), 0.0f, key.getY(),
                                juce::Colour (down ? 0xff1c1a18 : 0xff24211f), 0.0f, key.getBottom(), false});
            g.fillPath (shape);

            // The pressing surface below the light, slightly dished.
            const juce::Rectangle<float> face (key.getX() + 2.5f, 18.0f, key.getWidth() - 5.0f, 21.0f);
            // The face spans y 18 to 39 and shades dark to light, the reverse of the body's
            // light-to-dark gradient, which gives the dished look.
            g.setGradientFill ({juce::Colour (down ? 0xff22201d : 0xff2c2825), 0.0f, face.getY(),
                                juce::Colour (down ? 0xff2d2926 : 0xff3a3531), 0.0f, face.getBottom(), false});
            g.fillPath (roundedRect (face, 2.0f));
            g.setColour (palette::shadow.withAlpha (0.35f));
            g.strokePath (roundedRect (face, 2.0f), juce::PathStrokeType (0.5f));

            juce::ColourGradient rim (palette::highlight.withAlpha (down ? 0.12f : 0.3f), 0.0f, key.getY(),
                                      palette::shadow.withAlpha (0.4f), 0.0f, key.getBottom(), false);
            // The highlight fades out by a quarter of the height and then runs toward shadow, so
            // only the top edge catches light and the bottom darkens.
            rim.addColour (0.25, palette::highlight.withAlpha (0.0f));
            g.setGradientFill (rim);
            // Reducing by 0.3 keeps the 0.6 stroke inside the body outline.
            g.strokePath (roundedRect (key.reduced (0.3f), 3.0f), juce::PathStrokeType (0.6f));

            // The inner shadow comes last so it sits over the face and rim.
            if (down)
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.5f), 1.5f, {0.0f, 1.0f});
        });
}

juce::Image drawStepLight (int pixelWidth, int frameHeight)
{
    return renderStrip (pixelWidth, frameHeight, 5,
                        [] (Canvas& canvas, int frame)
                        {
                            // Even steps of perceived brightness from dark to full glow.
                            constexpr std::array<float, 5> levels{0.0f, 0.42f, 0.64f, 0.83f, 1.0f};
                            // The levels array has one entry per frame of the five passed to
                            // renderStrip, so frame 0 draws the lamp dark and frame 4 at full
                            // level.
                            drawLamp (canvas, {7.0f, 7.0f}, 3.3f, levels[static_cast<size_t> (frame)], 7.0f);
                        });
}

juce::Image drawPadUnlit (int pixelWidth, int pixelHeight)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    // Geometry comes from the shared layout bounds, not from the image size, so the image must be
    // large enough to hold hitArea plus its bezel.
    const auto face = toFloat (layout::pad::hitArea);

    // The bezel the pad sits in.
    const auto bezel = face.expanded (4.5f);
    // The bezel is 4.5 px larger on each side and is drawn before the pad so the pad's shadow and
    // body land on top of it.
    drawWell (canvas, bezel, 10.0f, juce::Colour (0xff151311));

    const auto shape = roundedRect (face, 7.0f);
    canvas.shadow (shape, palette::shadow.withAlpha (0.9f), 2.0f, {0.0f, 1.2f});
    g.setGradientFill ({juce::Colour (0xff3b3633), face.getX(), face.getY(), juce::Colour (0xff211e1c), face.getX(),
                        face.getBottom(), false});
    g.fillPath (shape);

    // Fine rubber texture: a grid of faint dots.
    g.saveState();
    // The clip keeps the dots inside the rounded face. restoreState removes it before returning.
    g.reduceClipRegion (shape);
    // The dot pitch is 2 px. Because hitArea is integral, fmod gives alternating offsets 1 px
    // apart: with face y 10, the row at y 12 starts at x+2 and the row at y 14 at x+3, staggering
    // the dots.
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
    const auto face = toFloat (layout::pad::hitArea);
    const auto shape = roundedRect (face, 7.0f);

    // Light bleeding into the bezel around the face.
    canvas.blurred (3.5f,
                    [&] (juce::Graphics& glow)
                    {
                        glow.setColour (palette::accent.withAlpha (0.9f));
                        glow.fillPath (shape);
                    });

    // The final true makes this gradient radial: accentHot at the face centre, darkening toward
    // the top-left corner's distance. Filled after the glow, it hides the glow inside the shape so
    // only the blur outside shows.
    juce::ColourGradient lit (palette::accentHot, face.getCentreX(), face.getCentreY(), palette::accent.darker (0.25f),
                              face.getX(), face.getY(), true);
    g.setGradientFill (lit);
    g.fillPath (shape);
    return canvas.image();
}

// Paints no opaque body, only translucent sheen, groove, shading and rim. Frame 0 is at rest and
// frame 1 pressed.
juce::Image drawPadOverlay (int pixelWidth, int frameHeight)
{
    return renderStrip (
        pixelWidth, frameHeight, 2,
        [] (Canvas& canvas, int frame)
        {
            auto& g = canvas.graphics();
            const auto down = frame == 1;
            const auto face = toFloat (layout::pad::hitArea);
            const auto shape = roundedRect (face, 7.0f);

            // Sheen across the upper half of the rubber; weaker when pressed.
            g.saveState();
            g.reduceClipRegion (shape);
            // The sheen fades from the top edge to 4 px below the centre.
            juce::ColourGradient sheen (palette::highlight.withAlpha (down ? 0.05f : 0.16f), face.getX(), face.getY(),
                                        palette::highlight.withAlpha (0.0f), face.getX(), face.getCentreY() + 4.0f,
                                        false);
            g.setGradientFill (sheen);
            g.fillRect (face);
            g.restoreState();

            // A groove a little inside the edge marks the striking face.

            const auto groove = roundedRect (face.reduced (5.0f), 4.5f);

            g.setColour (palette::highlight.withAlpha (0.08f));

            // The highlight copy is shifted 0.6 px down and the shadow stroke is then laid at the
            // true position. The lit lower lip showing beneath the dark line makes the groove read
            // as cut in.
            g.strokePath (groove, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.6f));

            g.setColour (palette::shadow.withAlpha (0.4f));

            g.strokePath (groove, juce::PathStrokeType (0.8f));

            // The inner-shadow offsets differ in sign and size: 1.8 down with a 3 px blur when
            // pressed, 0.8 up with 1.5 px at rest.
            if (down)
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.75f), 3.0f, {0.0f, 1.8f});
            else
                canvas.innerShadow (shape, palette::shadow.withAlpha (0.45f), 1.5f, {0.0f, -0.8f});

            juce::ColourGradient rim (palette::highlight.withAlpha (down ? 0.1f : 0.32f), face.getX(), face.getY(),
                                      palette::shadow.withAlpha (0.5f), face.getX(), face.getBottom(), false);
            // The highlight is gone by 30% of the height, leaving the middle of the rim clear.
            rim.addColour (0.3, palette::highlight.withAlpha (0.0f));
            g.setGradientFill (rim);
            g.strokePath (roundedRect (face.reduced (0.3f), 7.0f), juce::PathStrokeType (0.7f));
        });
}

// With lit false it returns the whole key: shadow, body, dark lamp and rim. With lit true it
// paints only the warm wash, the glow and the bright lamp, with no shadow or body.
juce::Image drawSoundKey (int pixelWidth, int pixelHeight, RowEnd end, bool lit)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    // Key, face and lamp all derive from this same width, so they stay aligned for every RowEnd.
    const auto width = canvas.width();
    const auto face = soundKeyFace (width, end);
    const auto shape = soundKeyShape (width, end);
    const auto lamp = soundLampArea (width, end);

    if (!lit)
    {
        canvas.shadow (shape, palette::shadow.withAlpha (0.85f), 1.8f, {0.0f, 1.4f});
        g.setGradientFill (
            {juce::Colour (0xff3f3a36), 0.0f, face.getY(), juce::Colour (0xff221f1d), 0.0f, face.getBottom(), false});
        g.fillPath (shape);
        g.setColour (juce::Colour (0xff2a1a10));
        g.fillRoundedRectangle (lamp, 1.3f);
        g.setColour (palette::shadow.withAlpha (0.6f));
        g.drawRoundedRectangle (lamp, 1.3f, 0.5f);

        juce::ColourGradient rim (palette::highlight.withAlpha (0.28f), 0.0f, face.getY(),
                                  palette::shadow.withAlpha (0.4f), 0.0f, face.getBottom(), false);
        rim.addColour (0.3, palette::highlight.withAlpha (0.0f));
        g.setGradientFill (rim);
        g.strokePath (shape, juce::PathStrokeType (0.6f));
        return canvas.image();
    }

    // Lit: the lamp glows and warms the key face below it.
    g.saveState();
    // The wash is clipped to the key and fades from the lamp's bottom to the face's bottom: with
    // face y 3 to 36 and lamp bottom 10.1, it fades over 25.9 px.
    g.reduceClipRegion (shape);
    juce::ColourGradient wash (palette::accent.withAlpha (0.32f), face.getCentreX(), lamp.getBottom(),
                               palette::accent.withAlpha (0.0f), face.getCentreX(), face.getBottom(), false);
    g.setGradientFill (wash);
    g.fillPath (shape);
    g.restoreState();

    // The glow is drawn around a lamp grown by 1 px before the sharp lamp fill, so the crisp lamp
    // sits on top.
    canvas.blurred (2.2f,
                    [&] (juce::Graphics& glow)
                    {
                        glow.setColour (palette::accent);
                        glow.fillRoundedRectangle (lamp.expanded (1.0f), 2.0f);
                    });
    // The vertical gradient runs from accentHot at the lamp's top to accent at its bottom, across
    // its 2.6 px height.
    g.setGradientFill ({palette::accentHot, lamp.getCentreX(), lamp.getY(), palette::accent, lamp.getCentreX(),
                        lamp.getBottom(), false});
    g.fillRoundedRectangle (lamp, 1.3f);
    return canvas.image();
}

// Frame 0 is the dim label with a dark copy 0.6 px lower. Frame 1 is warm near-white text over a
// blurred accent copy.
juce::Image drawSoundLabel (int pixelWidth, int frameHeight, RowEnd end, const juce::String& text,
                            const Typefaces& typefaces)
{
    return renderStrip (pixelWidth, frameHeight, 2,
                        [&] (Canvas& canvas, int frame)
                        {
                            auto& g = canvas.graphics();
                            const auto face = soundKeyFace (canvas.width(), end);
                            const TextStyle style{typefaces.bold, text::label + 0.5f, 0.1f};
                            // Tied to the face, so this is 3 + 21 = 24 px down. The x centre
                            // follows the face too: with width 40 and a left end it is 21.25, not
                            // 20.
                            const auto y = face.getY() + 21.0f;
                            if (frame == 0)
                            {
                                g.setColour (palette::shadow.withAlpha (0.6f));
                                drawText (g, text, style, face.getCentreX(), y + 0.6f);
                                g.setColour (palette::labelDim);
                                drawText (g, text, style, face.getCentreX(), y);
                                return;
                            }
                            canvas.blurred (1.5f,
                                            [&] (juce::Graphics& glow)
                                            {
                                                glow.setColour (palette::accent.withAlpha (0.7f));
                                                drawText (glow, text, style, face.getCentreX(), y);
                                            });
                            g.setColour (juce::Colour (0xfffff4e6));
                            drawText (g, text, style, face.getCentreX(), y);
                        });
}

// Layers the bezel, the screen fill, the clipped glass reflections and a final screen outline.
juce::Image drawDisplayShine (int pixelWidth, int pixelHeight)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    // The 0.5 inset keeps strokes on the half-pixel. A 200 by 100 image gives outer {0.5, 0.5,
    // 199, 99} and glass {6, 6, 188, 88}.
    const juce::Rectangle<float> outer (0.5f, 0.5f, canvas.width() - 1.0f, canvas.height() - 1.0f);
    const auto glass = outer.reduced (5.5f);

    // Bezel: a dark frame with a chamfered, lit top edge.
    const auto bezel = roundedRect (outer, 7.0f);
    canvas.shadow (bezel, palette::shadow.withAlpha (0.7f), 2.5f, {0.0f, 1.5f});
    g.setGradientFill (
        {juce::Colour (0xff2c2825), 0.0f, outer.getY(), juce::Colour (0xff151311), 0.0f, outer.getBottom(), false});
    g.fillPath (bezel);
    juce::ColourGradient chamfer (palette::highlight.withAlpha (0.3f), 0.0f, outer.getY(),
                                  palette::shadow.withAlpha (0.6f), 0.0f, outer.getBottom(), false);
    // The highlight fades out by 20% of the height, so only the top edge reads as chamfered.
    chamfer.addColour (0.2, palette::highlight.withAlpha (0.0f));
    g.setGradientFill (chamfer);
    g.strokePath (roundedRect (outer.reduced (0.4f), 7.0f), juce::PathStrokeType (0.8f));

    // The screen: near black with a warm cast, darkest where the drawings go.
    const auto screen = roundedRect (glass, 3.0f);
    // A warm near-black at the top deepens to palette::screen at the bottom.
    g.setGradientFill (
        {juce::Colour (0xff17110c), 0.0f, glass.getY(), palette::screen, 0.0f, glass.getBottom(), false});
    g.fillPath (screen);
    canvas.innerShadow (screen, palette::shadow, 3.5f, {0.0f, 1.5f});

    // Glass: a faint diagonal reflection over the upper left.
    g.saveState();
    g.reduceClipRegion (screen);
    juce::Path reflection;
    reflection.startNewSubPath (glass.getX(), glass.getY());
    // The reflection is a trapezoid wider at the top: with glass width 188, its top edge ends
    // 116.56 px in and its bottom edge 71.44 px in.
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.62f, glass.getY());
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.38f, glass.getBottom());
    reflection.lineTo (glass.getX(), glass.getBottom());
    reflection.closeSubPath();
    juce::ColourGradient sheen (palette::highlight.withAlpha (0.07f), glass.getX(), glass.getY(),
                                palette::highlight.withAlpha (0.0f), glass.getX() + glass.getWidth() * 0.5f,
                                glass.getBottom(), false);
    g.setGradientFill (sheen);
    g.fillPath (reflection);
    // A separate 6 px strip brightens the glass's top edge.
    juce::ColourGradient edge (palette::highlight.withAlpha (0.09f), 0.0f, glass.getY(),
                               palette::highlight.withAlpha (0.0f), 0.0f, glass.getY() + 6.0f, false);
    g.setGradientFill (edge);
    g.fillRect (glass.withHeight (6.0f));
    g.restoreState();

    // This comes after restoreState, so the outline is unclipped and straddles the screen edge
    // over everything else.
    g.setColour (palette::shadow.withAlpha (0.8f));
    g.strokePath (screen, juce::PathStrokeType (0.7f));
    return canvas.image();
}
} // namespace ostinel::artwork
