/*
 * Draws the display's bezel and glass in stacked layers. The layers are a dropped shadow, a dark
 * bezel with a lit chamfer, and the warm near-black screen with an inner shadow. Over these come a
 * faint reflection and a top-edge sheen, both clipped to the screen, and finally a dark outline.
 * Each layer paints over the ones before it, so the order of steps creates the sense of depth.
 */
#include "DisplayArt.h"

#include "Hardware.h"
#include "Palette.h"

namespace ostinel::artwork
{
juce::Image drawDisplayShine (int pixelWidth, int pixelHeight)
{
    Canvas canvas (pixelWidth, pixelHeight);
    auto& g = canvas.graphics();
    // Insetting by half a logical unit (one image pixel) keeps the stroked edges inside the image.
    const juce::Rectangle<float> outer (0.5f, 0.5f, canvas.width() - 1.0f, canvas.height() - 1.0f);
    const auto glass = outer.reduced (5.5f);

    // Bezel: a dark frame with a chamfered, lit top edge.
    const auto bezel = roundedRect (outer, 7.0f);
    // The shadow goes first, so the bezel covers all of it except the soft edge falling below.
    canvas.shadow (bezel, palette::shadow.withAlpha (0.7f), 2.5f, {0.0f, 1.5f});
    g.setGradientFill (
        {juce::Colour (0xff2c2825), 0.0f, outer.getY(), juce::Colour (0xff151311), 0.0f, outer.getBottom(), false});
    g.fillPath (bezel);
    juce::ColourGradient chamfer (palette::highlight.withAlpha (0.3f), 0.0f, outer.getY(),
                                  palette::shadow.withAlpha (0.6f), 0.0f, outer.getBottom(), false);
    // The highlight fades out by 0.2 of the height and then shades toward the shadow colour, so
    // only the top edge reads as lit and the bottom as dark.
    chamfer.addColour (0.2, palette::highlight.withAlpha (0.0f));
    g.setGradientFill (chamfer);
    // Shrinking by 0.4, half the stroke width, keeps the 0.8 stroke inside the bezel's outline.
    g.strokePath (roundedRect (outer.reduced (0.4f), 7.0f), juce::PathStrokeType (0.8f));

    // The screen: near black with a warm cast, darkest where the drawings go.
    const auto screen = roundedRect (glass, 3.0f);
    g.setGradientFill (
        {juce::Colour (0xff17110c), 0.0f, glass.getY(), palette::screen, 0.0f, glass.getBottom(), false});
    g.fillPath (screen);
    // The offset pushes the outside frame downward, so the inner shadow is deepest along the
    // screen's top edge, as if the screen were sunk below the bezel.
    canvas.innerShadow (screen, palette::shadow, 3.5f, {0.0f, 1.5f});

    // Glass: a faint diagonal reflection over the upper left.
    g.saveState();
    g.reduceClipRegion (screen);
    juce::Path reflection;
    // The reflection is a slanted quadrilateral: 62 % of the glass width along the top and 38 %
    // along the bottom, from the left edge.
    reflection.startNewSubPath (glass.getX(), glass.getY());
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.62f, glass.getY());
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.38f, glass.getBottom());
    reflection.lineTo (glass.getX(), glass.getBottom());
    reflection.closeSubPath();
    juce::ColourGradient sheen (palette::highlight.withAlpha (0.07f), glass.getX(), glass.getY(),
                                palette::highlight.withAlpha (0.0f), glass.getX() + glass.getWidth() * 0.5f,
                                glass.getBottom(), false);
    g.setGradientFill (sheen);
    g.fillPath (reflection);
    juce::ColourGradient edge (palette::highlight.withAlpha (0.09f), 0.0f, glass.getY(),
                               palette::highlight.withAlpha (0.0f), 0.0f, glass.getY() + 6.0f, false);
    g.setGradientFill (edge);
    // A 6-unit band along the glass top fades from faint highlight to nothing.
    g.fillRect (glass.withHeight (6.0f));
    g.restoreState();

    g.setColour (palette::shadow.withAlpha (0.8f));
    g.strokePath (screen, juce::PathStrokeType (0.7f));
    return canvas.image();
}
} // namespace ostinel::artwork
