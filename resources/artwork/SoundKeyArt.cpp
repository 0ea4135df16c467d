/*
 * Draws the keys of the sound selector row and their two-frame labels. Every shape comes from
 * soundKeyFace, which insets the face from the image edges, with a larger inset on the outer side
 * of the two end keys. soundKeyShape and soundLampArea derive from that face, and the label uses
 * it to centre its text. An unlit key gets its shadowed body, dark lamp and rim. A lit key gets no
 * body at all, only the accent wash and the glowing lamp.
 */
#include "SoundKeyArt.h"

#include "Hardware.h"
#include "Lettering.h"
#include "Palette.h"

namespace ostinel::artwork
{
namespace
{
// The face of a sound key inside its image.
juce::Rectangle<float> soundKeyFace (float width, RowEnd end)
{
    // The outer end of an end key is inset 4 px and every other side 1.5 px, so two adjacent plain
    // keys leave 3 px between their faces. Example: width 40 with RowEnd::left gives x 4 and width
    // 34.5.
    const auto left = end == RowEnd::left ? 4.0f : 1.5f;
    const auto right = end == RowEnd::right ? 4.0f : 1.5f;
    return {left, 3.0f, width - left - right, 33.0f};
}

// Keys of the row have small corners, except the row's two rounded ends.
juce::Path soundKeyShape (float width, RowEnd end)
{
    const auto r = soundKeyFace (width, end);
    constexpr auto small = 2.0f;
    constexpr auto large = 7.0f;
    // The radius is 7 on the row's outer end and 2 elsewhere. RowEnd::none gets 2 on both sides.
    // Each side's radius serves both its top and bottom corner.
    const auto left = end == RowEnd::left ? large : small;
    const auto right = end == RowEnd::right ? large : small;

    juce::Path p;
    // The outline runs clockwise from just right of the top-left corner. Each quadraticTo uses the
    // sharp corner point as its control, which rounds that corner with the side's radius.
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
    // The lamp is inset 9 px on each side and starts 4.5 px below the face top. Example: width 40
    // with no row end gives a 37 px face and a 19 px lamp.
    return {face.getX() + 9.0f, face.getY() + 4.5f, face.getWidth() - 18.0f, 2.6f};
}
} // namespace

juce::Image drawSoundKey (int pixelWidth, int pixelHeight, RowEnd end, bool lit)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    const auto width = canvas.width();
    const auto face = soundKeyFace (width, end);
    const auto shape = soundKeyShape (width, end);
    const auto lamp = soundLampArea (width, end);

    // The unlit key carries the whole body, dark lamp and rim.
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

        // The rim fades from highlight at the top to clear at 30% of the height, then darkens
        // towards the bottom.
        juce::ColourGradient rim (palette::highlight.withAlpha (0.28f), 0.0f, face.getY(),
                                  palette::shadow.withAlpha (0.4f), 0.0f, face.getBottom(), false);
        rim.addColour (0.3, palette::highlight.withAlpha (0.0f));
        g.setGradientFill (rim);
        g.strokePath (shape, juce::PathStrokeType (0.6f));
        return canvas.image();
    }

    // Lit: the lamp glows and warms the key face below it.
    g.saveState();
    // The clip keeps the wash inside the key outline. The wash starts at the lamp's bottom edge
    // and fades to nothing at the face bottom.
    g.reduceClipRegion (shape);
    juce::ColourGradient wash (palette::accent.withAlpha (0.32f), face.getCentreX(), lamp.getBottom(),
                               palette::accent.withAlpha (0.0f), face.getCentreX(), face.getBottom(), false);
    g.setGradientFill (wash);
    g.fillPath (shape);
    g.restoreState();

    // The lamp, enlarged by 1 px and blurred, forms the halo. The sharp lamp drawn over it goes
    // from accentHot at the top to accent at the bottom.
    canvas.blurred (2.2f,
                    [&] (juce::Graphics& glow)
                    {
                        glow.setColour (palette::accent);
                        glow.fillRoundedRectangle (lamp.expanded (1.0f), 2.0f);
                    });
    g.setGradientFill ({palette::accentHot, lamp.getCentreX(), lamp.getY(), palette::accent, lamp.getCentreX(),
                        lamp.getBottom(), false});
    g.fillRoundedRectangle (lamp, 1.3f);
    return canvas.image();
}

juce::Image drawSoundLabel (int pixelWidth, int frameHeight, RowEnd end, const juce::String& text,
                            const Typefaces& typefaces)
{
    return renderStrip (pixelWidth, frameHeight, 2,
                        [&] (Canvas& canvas, int frame)
                        {
                            auto& g = canvas.graphics();
                            const auto face = soundKeyFace (canvas.width(), end);
                            // The label is bold, half a pixel taller than text::label, with 0.1
                            // tracking.
                            const TextStyle style{typefaces.bold, text::label + 0.5f, 0.1f};
                            // The capitals are centred 21 px below the face top, in the lower part
                            // of the key below the lamp strip.
                            const auto y = face.getY() + 21.0f;
                            // Unselected: a dark copy 0.6 px lower is drawn first, so the dim text
                            // reads as printed with a drop shadow.
                            if (frame == 0)
                            {
                                g.setColour (palette::shadow.withAlpha (0.6f));
                                drawText (g, text, style, face.getCentreX(), y + 0.6f);
                                g.setColour (palette::labelDim);
                                drawText (g, text, style, face.getCentreX(), y);
                                return;
                            }
                            // Selected: a blurred accent copy of the text glows under near-white
                            // lettering.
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
} // namespace ostinel::artwork
