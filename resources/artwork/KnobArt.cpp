/*
 * Renders knob image strips. In each frame, renderStrip hands a Canvas and a frame index to a
 * lambda, which draws a knurled skirt, a machined cap and an accent pointer from the shared knob
 * geometry. Angles run clockwise from twelve o'clock in radians, and polar turns them into points.
 * Ridges and pointer turn with the frame's angle, while lightAngle stays fixed, so highlights stay
 * in place as the knob rotates. The clappers strip adds a dark hub window of eight figures,
 * lighting one more figure per frame. Layers are painted skirt, cap, hub, pointer, each covering
 * the last.
 */
#include "KnobArt.h"

#include "Canvas.h"
#include "Palette.h"

#include <cmath>

namespace ostinel::artwork
{
namespace
{
using juce::Point;

// Light falls from above and a little to the left.
constexpr double lightAngle = -0.5;

// Angle 0 points straight up: radius 10 at angle 0 gives (cx, cy − 10), and at π/2 gives (cx + 10,
// cy).
Point<float> polar (Point<float> centre, double angle, float radius)
{
    return {centre.x + radius * static_cast<float> (std::sin (angle)),
            centre.y - radius * static_cast<float> (std::cos (angle))};
}

juce::Path circle (Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return p;
}

// Top-to-bottom light across a disc.
juce::ColourGradient verticalLight (Point<float> centre, float radius, juce::Colour top, juce::Colour bottom)
{
    return {top, centre.x, centre.y - radius, bottom, centre.x, centre.y + radius, false};
}

void strokeRim (juce::Graphics& g, Point<float> centre, float radius, float thickness, float lightAlpha,
                float darkAlpha)
{
    juce::ColourGradient rim (palette::highlight.withAlpha (lightAlpha), centre.x, centre.y - radius,
                              palette::shadow.withAlpha (darkAlpha), centre.x, centre.y + radius, false);
    // The stops at 0.45 and 0.6 clear the middle band, so the rim is lit along the top, dark along
    // the bottom, and absent at the sides.
    rim.addColour (0.45, palette::highlight.withAlpha (0.0f));
    rim.addColour (0.6, palette::shadow.withAlpha (0.0f));
    g.setGradientFill (rim);
    g.strokePath (circle (centre, radius), juce::PathStrokeType (thickness));
}

// The knurled skirt: ridges turn with the knob while their lighting stays put.
void drawSkirt (Canvas& canvas, Point<float> centre, float radius, double angle, int ridges)
{
    auto& g = canvas.graphics();

    // This is a broad soft shadow scaled by radius plus a tight contact shadow. For a body of 22,
    // the broad one gets 6.16 and sits 3.52 lower.
    canvas.shadow (circle (centre, radius + 0.5f), palette::shadow.withAlpha (0.8f), radius * 0.28f,
                   {0.0f, radius * 0.16f});
    canvas.shadow (circle (centre, radius), palette::shadow.withAlpha (0.7f), 1.2f, {0.0f, 0.8f});

    g.setGradientFill (verticalLight (centre, radius, palette::knobLight, palette::knobDark));
    g.fillPath (circle (centre, radius));

    // Ridge depth is at least 1.8: a body of 22 gives 2.86, and a body of 17 gives 2.21.
    const auto depth = juce::jmax (1.8f, radius * 0.13f);
    for (int i = 0; i < ridges; ++i)
    {
        // The ridge angle includes the knob angle, but brightness depends on its distance from the
        // fixed light, so the brightest ridges stay at upper left. Lit runs from 0 to 1, and its
        // square sets alpha from 0.04 to 0.24.
        const auto a = angle + 2.0 * std::numbers::pi * i / ridges;
        const auto lit = static_cast<float> (0.5 + 0.5 * std::cos (a - lightAngle));
        // The step is half the ridge spacing, so each dark line falls midway between two light
        // ones.
        const auto step = std::numbers::pi / ridges;

        g.setColour (palette::highlight.withAlpha (0.04f + 0.2f * lit * lit));
        g.drawLine (juce::Line<float> (polar (centre, a, radius - depth), polar (centre, a, radius - 0.3f)), 0.55f);
        g.setColour (palette::shadow.withAlpha (0.45f));
        g.drawLine (
            juce::Line<float> (polar (centre, a + step, radius - depth), polar (centre, a + step, radius - 0.3f)),
            0.6f);
    }

    strokeRim (g, centre, radius - 0.35f, 0.7f, 0.35f, 0.5f);
}

// The cap: machined metal sheen fixed to the light, a soft edge.
void drawCap (Canvas& canvas, Point<float> centre, float radius)
{
    auto& g = canvas.graphics();

    canvas.shadow (circle (centre, radius), palette::shadow.withAlpha (0.75f), radius * 0.16f, {0.0f, radius * 0.1f});

    g.setGradientFill (verticalLight (centre, radius, juce::Colour (0xff4d4743), juce::Colour (0xff221f1d)));
    g.fillPath (circle (centre, radius));

    // Concentric machining catches the light in two opposite fans.
    constexpr int wedges = 180;
    for (int i = 0; i < wedges; ++i)
    {
        const auto a0 = 2.0 * std::numbers::pi * i / wedges;
        const auto a1 = 2.0 * std::numbers::pi * (i + 1) / wedges;
        // Sheen ignores the knob angle, so the fans stay still while the skirt turns. The sixth
        // power of |cos| peaks twice per turn, on opposite sides, over 180 wedges of 2 degrees.
        const auto sheen = std::pow (std::abs (std::cos (a0 - lightAngle + 0.9)), 6.0);
        juce::Path wedge;
        wedge.startNewSubPath (centre);
        wedge.lineTo (polar (centre, a0, radius));
        wedge.lineTo (polar (centre, a1, radius));
        wedge.closeSubPath();
        g.setColour (palette::highlight.withAlpha (static_cast<float> (0.11 * sheen)));
        g.fillPath (wedge);
    }
    // Faint rings sit every 0.9 pixels from a quarter radius outward: a cap of 15 gets rings at
    // 3.75, 4.65 and so on, up to just under 15.
    for (float r = radius * 0.25f; r < radius; r += 0.9f)
    {
        g.setColour (palette::highlight.withAlpha (0.018f));
        g.strokePath (circle (centre, r), juce::PathStrokeType (0.3f));
    }

    strokeRim (g, centre, radius - 0.3f, 0.6f, 0.4f, 0.45f);
}

void drawPointer (Canvas& canvas, Point<float> centre, double angle, float from, float to, float thickness)
{
    auto& g = canvas.graphics();
    // The pointer runs from 30% of the cap radius out to 1 pixel inside the skirt's edge.
    const juce::Line<float> line (polar (centre, angle, from), polar (centre, angle, to));

    juce::Path groove;
    groove.addLineSegment (line, thickness + 0.8f);
    g.setColour (palette::shadow.withAlpha (0.55f));
    // The groove is 0.8 wider and 0.4 lower than the accent line, leaving a dark edge beneath it.
    g.fillPath (groove, juce::AffineTransform::translation (0.0f, 0.4f));

    juce::Path pointer;
    pointer.addLineSegment (line, thickness);
    g.setColour (palette::accent);
    g.fillPath (pointer);
}

void drawKnob (Canvas& canvas, const knobs::Geometry& k, double angle)
{
    const Point<float> centre (k.centreX, k.centreY);
    // Bodies over 17 get 36 ridges and others 30; the mid knob's body is exactly 17, so it gets
    // 30.
    drawSkirt (canvas, centre, k.body, angle, k.body > 17.0f ? 36 : 30);
    drawCap (canvas, centre, k.cap);
    // Thickness is at least 1.5: the big knob gets 1.98 and the mid knob 1.53.
    drawPointer (canvas, centre, angle, k.cap * 0.3f, k.body - 1.0f, juce::jmax (1.5f, k.body * 0.09f));
}

// One small figure of the crowd: head and shoulders.
juce::Path figure (Point<float> base, float size)
{
    juce::Path p;
    const auto head = size * 0.3f;
    // The head's centre sits 1.25 sizes above the base. The shoulders below it are 0.78 sizes
    // tall, with only their top corners rounded.
    p.addEllipse (base.x - head, base.y - size * 1.25f - head, head * 2.0f, head * 2.0f);
    p.addRoundedRectangle (base.x - size * 0.55f, base.y - size * 0.78f, size * 1.1f, size * 0.78f, size * 0.4f,
                           size * 0.4f, true, true, false, false);
    return p;
}

// The hub of the clappers knob: a dark window with eight figures, two rows.
void drawCrowd (Canvas& canvas, Point<float> centre, float radius, int lit)
{
    auto& g = canvas.graphics();
    const auto window = circle (centre, radius);
    g.setColour (palette::screen);
    g.fillPath (window);
    canvas.innerShadow (window, palette::shadow.withAlpha (0.9f), 1.5f, {0.0f, 1.0f});

    // Front row first, from the left; then the row behind.
    struct Seat
    {
        float dx, dy, size;
    };
    // These offsets and sizes are for a window radius of 21 and are scaled by radius / 21.
    constexpr std::array<Seat, 8> seats{{{-12.0f, 7.5f, 5.6f},
                                         {-4.0f, 7.5f, 5.6f},
                                         {4.0f, 7.5f, 5.6f},
                                         {12.0f, 7.5f, 5.6f},
                                         {-12.0f, -3.5f, 5.0f},
                                         {-4.0f, -3.5f, 5.0f},
                                         {4.0f, -3.5f, 5.0f},
                                         {12.0f, -3.5f, 5.0f}}};

    juce::Path litFigures;
    juce::Path darkFigures;
    // The back row is drawn first so the front row covers it.
    for (int i = 7; i >= 0; --i)
    {
        // Figures with index below lit go into the lit path: lit 1 lights only the front-left
        // figure, and lit 8 lights all eight.
        const auto& s = seats[static_cast<size_t> (i)];
        // In the clappers strip the window radius is cap 26 minus 5, which is 21, so the scale
        // there is exactly 1.
        const auto scale = radius / 21.0f;
        auto f = figure ({centre.x + s.dx * scale, centre.y + s.dy * scale}, s.size * scale);
        (i < lit ? litFigures : darkFigures).addPath (f);
    }

    // The clip keeps the blurred glow, the figures and the glass inside the window. It is lifted
    // before the rims, which lie on and outside the edge.
    g.saveState();
    g.reduceClipRegion (window);
    canvas.blurred (1.6f,
                    [&] (juce::Graphics& glow)
                    {
                        glow.setColour (palette::accent.withAlpha (0.9f));
                        glow.fillPath (litFigures);
                    });
    g.setColour (juce::Colour (0xff3b3531));
    g.fillPath (darkFigures);
    g.setColour (palette::accent);
    g.fillPath (litFigures);
    g.setColour (palette::accentHot.withAlpha (0.35f));
    // A 96% copy, scaled toward a point 2 pixels above the centre, gives each lit figure a hotter
    // core that leans upward.
    g.fillPath (litFigures, juce::AffineTransform::scale (0.96f, 0.96f, centre.x, centre.y - 2.0f));

    // Glass over the window.
    juce::ColourGradient glass (palette::highlight.withAlpha (0.12f), centre.x, centre.y - radius,
                                palette::highlight.withAlpha (0.0f), centre.x, centre.y, false);
    g.setGradientFill (glass);
    juce::Path upper;
    upper.addEllipse (centre.x - radius * 0.9f, centre.y - radius * 0.98f, radius * 1.8f, radius * 1.1f);
    g.fillPath (upper);
    g.restoreState();

    // Nearly invisible on top with a 0.05 alpha, and fully clear at the bottom.
    strokeRim (g, centre, radius + 0.3f, 0.6f, 0.05f, 0.0f);
    g.setColour (palette::shadow.withAlpha (0.6f));
    g.strokePath (window, juce::PathStrokeType (0.6f));
}
} // namespace

juce::Image drawKnobStrip (const knobs::Geometry& geometry, int pixelWidth, int frameHeight, int frames)
{
    return renderStrip (pixelWidth, frameHeight, frames,
                        [&] (Canvas& canvas, int frame) {
                            // Dividing by frames − 1 puts frame 0 at the minimum and the last
                            // frame at the maximum; with 127 frames, frame 63 lands at 0.5,
                            // straight up. This needs at least two frames, since a single frame
                            // gives 0 / 0.
                            drawKnob (canvas, geometry, knobs::pointerAngle (frame / static_cast<double> (frames - 1)));
                        });
}

juce::Image drawClapperStrip (int pixelWidth, int frameHeight)
{
    const auto& k = knobs::clapper;
    // Eight frames: frame n points at n + 1 clappers, with the same angles as the printed ticks.
    return renderStrip (pixelWidth, frameHeight, 8,
                        [&] (Canvas& canvas, int frame)
                        {
                            const Point<float> centre (k.centreX, k.centreY);
                            const auto angle = knobs::clapperAngle (frame);
                            // The larger skirt gets 60 ridges so their spacing stays fine.
                            drawSkirt (canvas, centre, k.body, angle, 60);
                            drawCap (canvas, centre, k.cap);
                            drawCrowd (canvas, centre, k.cap - 5.0f, frame + 1);
                            // The pointer starts 1.5 outside the cap, so it never crosses the hub
                            // window.
                            drawPointer (canvas, centre, angle, k.cap + 1.5f, k.body - 1.0f, 2.6f);
                        });
}
} // namespace ostinel::artwork
