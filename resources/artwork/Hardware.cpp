/*
 * Draws reusable pieces of panel hardware onto a Canvas: a recessed well, a raised cap with
 * optional grip ridges, and a round amber lamp. Each piece builds its outline with roundedRect or
 * an ellipse, then paints layers in a fixed order. Offset light and dark copies go underneath,
 * then the main fill, then shading or highlights on top, so each later layer hides most of the one
 * before. drawGrip takes a bare Graphics and paints only thin ridge lines, with no fill of its
 * own. drawLamp saves and restores the clip around its glow, so the caller's clip is unchanged
 * afterwards.
 */
#include "Hardware.h"

#include "Palette.h"

namespace ostinel::artwork
{
juce::Path roundedRect (juce::Rectangle<float> area, float radius)
{
    juce::Path p;
    p.addRoundedRectangle (area, radius);
    return p;
}

void drawWell (Canvas& canvas, juce::Rectangle<float> area, float radius, juce::Colour fill)
{
    auto& g = canvas.graphics();
    const auto shape = roundedRect (area, radius);

    // The lit lower lip and the shaded upper lip of the cut.
    g.setColour (palette::highlight.withAlpha (0.09f));
    // The highlight copy is shifted 0.7 down and grown 0.3, and the shadow copy is shifted 0.4 up.
    // Once the fill covers the middle, only a light sliver below and a dark sliver above remain.
    // The shadow is painted second, so it wins where the two overlap.
    g.fillPath (roundedRect (area.translated (0.0f, 0.7f).expanded (0.3f), radius));
    g.setColour (palette::shadow.withAlpha (0.5f));
    g.fillPath (roundedRect (area.translated (0.0f, -0.4f).expanded (0.2f), radius));

    g.setColour (fill);
    g.fillPath (shape);
    // The inner shadow is capped at 2.2 but shrinks to a quarter of the height for short wells: a
    // 6-pixel-high well gets 1.5.
    canvas.innerShadow (shape, palette::shadow.withAlpha (0.85f), juce::jmin (2.2f, area.getHeight() * 0.25f),
                        {0.0f, 0.9f});
}

void drawCap (Canvas& canvas, juce::Rectangle<float> area, float radius, float lift)
{
    auto& g = canvas.graphics();
    const auto shape = roundedRect (area, radius);

    // The drop shadow grows with lift: a lift of 2 gives 2.4 for the size argument and a 1.4
    // downward offset.
    canvas.shadow (shape, palette::shadow.withAlpha (0.8f), lift * 1.2f, {0.0f, lift * 0.7f});

    g.setGradientFill ({juce::Colour (0xff4a4440), area.getX(), area.getY(), juce::Colour (0xff1c1a18), area.getX(),
                        area.getBottom(), false});
    g.fillPath (shape);

    // Top face a touch lighter than the sides.
    const auto face = area.reduced (area.getWidth() * 0.12f, area.getHeight() * 0.12f).translated (0.0f, -0.3f);
    g.setGradientFill ({juce::Colour (0xff423d39), face.getX(), face.getY(), juce::Colour (0xff2a2724), face.getX(),
                        face.getBottom(), false});
    g.fillPath (roundedRect (face, radius * 0.7f));

    juce::ColourGradient rim (palette::highlight.withAlpha (0.35f), area.getX(), area.getY(),
                              palette::shadow.withAlpha (0.35f), area.getX(), area.getBottom(), false);
    // The stop at 0.3 fades the highlight out within the top 30%. The rim is then bright along the
    // top, clear through the middle, and darkening toward the bottom.
    rim.addColour (0.3, palette::highlight.withAlpha (0.0f));
    g.setGradientFill (rim);
    g.strokePath (roundedRect (area.reduced (0.3f), radius), juce::PathStrokeType (0.6f));
}

void drawGrip (juce::Graphics& g, juce::Rectangle<float> area, int ridges, bool vertical)
{
    for (int i = 0; i < ridges; ++i)
    {
        // Ridges sit at the centres of equal slots: four ridges give t = 0.125, 0.375, 0.625 and
        // 0.875, so none lands on an edge. A ridge count of zero or less draws nothing.
        const auto t = (i + 0.5f) / static_cast<float> (ridges);
        if (vertical)
        {
            const auto x = area.getX() + area.getWidth() * t;
            g.setColour (palette::shadow.withAlpha (0.55f));
            // Each ridge is a 0.7-wide dark line with a 0.5-wide light line just past it, which
            // reads as a groove with a lit edge.
            g.fillRect (juce::Rectangle<float> (x - 0.35f, area.getY(), 0.7f, area.getHeight()));
            g.setColour (palette::highlight.withAlpha (0.13f));
            g.fillRect (juce::Rectangle<float> (x + 0.35f, area.getY(), 0.5f, area.getHeight()));
        }
        else
        {
            const auto y = area.getY() + area.getHeight() * t;
            g.setColour (palette::shadow.withAlpha (0.55f));
            g.fillRect (juce::Rectangle<float> (area.getX(), y - 0.35f, area.getWidth(), 0.7f));
            g.setColour (palette::highlight.withAlpha (0.13f));
            g.fillRect (juce::Rectangle<float> (area.getX(), y + 0.35f, area.getWidth(), 0.5f));
        }
    }
}

void drawLamp (Canvas& canvas, juce::Point<float> centre, float radius, float level, float glowRadius)
{
    auto& g = canvas.graphics();
    juce::Path lens;
    lens.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);

    // Bezel ring sunk into the surface.
    juce::Path bezel;
    // The bezel is 0.8 larger than the lens all round. Its highlight copy sits 0.5 lower under the
    // dark fill, leaving a lit crescent below.
    bezel.addEllipse (centre.x - radius - 0.8f, centre.y - radius - 0.8f, radius * 2.0f + 1.6f, radius * 2.0f + 1.6f);
    g.setColour (palette::highlight.withAlpha (0.1f));
    g.fillPath (bezel, juce::AffineTransform::translation (0.0f, 0.5f));
    g.setColour (palette::shadow.withAlpha (0.85f));
    g.fillPath (bezel);

    // The unlit lens: dark amber glass.
    const auto dark = juce::Colour (0xff3a2112);
    g.setGradientFill (
        {dark.brighter (0.25f), centre.x, centre.y - radius, dark.darker (0.6f), centre.x, centre.y + radius, false});
    g.fillPath (lens);

    // A level of zero or less skips the glow and the lit glass, leaving the dark lens and a 0.22
    // highlight.
    if (level > 0.0f)
    {
        if (glowRadius > radius)
        {
            juce::Path halo;
            // The halo is 1.4 times the lens radius.
            halo.addEllipse (centre.x - radius * 1.4f, centre.y - radius * 1.4f, radius * 2.8f, radius * 2.8f);
            g.saveState();
            juce::Path limit;
            limit.addEllipse (centre.x - glowRadius, centre.y - glowRadius, glowRadius * 2.0f, glowRadius * 2.0f);
            // The clip keeps the blurred halo within glowRadius. The blur is 70% of the gap:
            // radius 4 with glowRadius 10 gives 4.2.
            g.reduceClipRegion (limit);
            canvas.blurred ((glowRadius - radius) * 0.7f,
                            [&] (juce::Graphics& glow)
                            {
                                // Glow alpha follows the square of the level, so a lamp at 0.5
                                // glows at 0.225, not 0.45.
                                glow.setColour (palette::accent.withAlpha (0.9f * level * level));
                                glow.fillPath (halo);
                            });
            // Restoring here lifts the glow clip before the lit glass is painted.
            g.restoreState();
        }

        // The glass itself warms from dark amber to hot orange.
        juce::ColourGradient lit (dark.interpolatedWith (palette::accentHot, level), centre.x, centre.y - radius * 0.2f,
                                  dark.interpolatedWith (palette::accent, level), centre.x + radius, centre.y + radius,
                                  true);
        // The radial gradient starts just above the centre. At level 1 it runs from accentHot
        // there to accent at the edge; at lower levels both ends are mixed toward the dark glass.
        g.setGradientFill (lit);
        g.fillPath (lens);
    }

    // Glass highlight.
    juce::Path shine;
    shine.addEllipse (centre.x - radius * 0.55f, centre.y - radius * 0.8f, radius * 1.1f, radius * 0.7f);
    // The shine brightens with the level, from 0.22 when dark to 0.42 at full.
    g.setColour (palette::highlight.withAlpha (0.22f + 0.2f * level));
    g.fillPath (shine);
}
} // namespace ostinel::artwork
